/*
 * Holds the shared context and the parts of the model operations that do not depend on the
 * entity's class. Class-wide operations work on the shared context, while save and destroy use the
 * context the object itself was inserted into or fetched from. That link is weak, so objects do
 * not keep a store open.
 */
#include "Util/StoredModel.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"

namespace {

std::shared_ptr<StoreContext>& sharedContext() {
    static std::shared_ptr<StoreContext> context;
    return context;
}

} // namespace

void StoredModel::setContext(std::shared_ptr<StoreContext> context) {
    // A function-local static, so the reset is set up once, however many contexts are set.
    static const SharedState::Reset reset([] { setContext(nullptr); });
    sharedContext() = std::move(context);
}

std::shared_ptr<StoreContext> StoredModel::context() {
    return sharedContext();
}

std::shared_ptr<StoreContext> StoredModel::requireContext(Error* error) {
    auto context = sharedContext();
    if (!context && error)
        *error = Error(StoreContext::ErrorDomain, -1, "No store is open");
    return context;
}

FetchRequest StoredModel::makeRequest(std::string entity, std::string_view order, std::string_view query,
                                      std::vector<Value> arguments) {
    FetchRequest request{std::move(entity), {}, true, std::string(query), std::move(arguments)};
    if (!order.empty()) {
        // "price desc" gives the key price, descending; "price" alone has no space and stays
        // ascending. The comparison is case-sensitive, so "price DESC" is ascending too.
        size_t space = order.find(' ');
        request.orderKey = std::string(order.substr(0, space));
        if (space != std::string_view::npos) {
            std::string_view direction = order.substr(space + 1);
            direction = direction.substr(0, direction.find(' '));
            request.ascending = direction != "desc";
        }
    }
    return request;
}

bool StoredModel::deleteAll(const StoredModel& prototype,
                            const std::function<std::shared_ptr<StoredModel>()>& make, Error* error) {
    auto context = requireContext(error);
    if (!context)
        return false;
    FetchRequest request{std::string(prototype.entityName()), {}, true, {}, {}};
    auto objects = context->fetch(request, prototype, make, error);
    if (!objects)
        return false;
    for (const auto& object : *objects)
        context->remove(object);
    return context->save(error);
}

bool StoredModel::save(Error* error) {
    auto context = m_context.lock();
    // Preset for an object without a living context; a failing context->save replaces it with the
    // store's reason.
    Error failure(StoreContext::ErrorDomain, -1, "The object is in no store");
    if (context && context->save(&failure))
        return true;
    // The error says what the store refused; it never holds the values.
    Log::error(">>>>>> Error saving: " + failure.localizedDescription());
    if (error)
        *error = failure;
    return false;
}

bool StoredModel::destroy(Error* error) {
    auto context = m_context.lock();
    Error failure(StoreContext::ErrorDomain, -1, "The object is in no store");
    if (context) {
        // shared_from_this() requires the object to be owned by a shared_ptr. The save covers the
        // whole context, and if it fails a stored object stays queued for deletion in the next
        // save.
        context->remove(shared_from_this());
        if (context->save(&failure))
            return true;
    }
    Log::error(">>>>>> Error destroying: " + failure.localizedDescription());
    if (error)
        *error = failure;
    return false;
}
