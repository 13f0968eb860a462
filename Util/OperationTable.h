#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// OperationTable lists the named operations of a class that may be replaced at run
// time, the way PropertyTable lists its data properties: a class opts in by declaring
// one, and only what it lists can be looked up by name, listed or exchanged. Member
// functions themselves are never replaced; callers that want the replaceable form call
// through the table (perform).
//
// Signature is the operations' call signature: an instance operation takes the object
// first, `Value(Car&, const Value&)`; a class operation takes none, `Value(const Value&)`.
// A class declares its tables as function-local statics:
//
//     static OperationTable<Value(Car&, const Value&)>& operationTable();
//     static OperationTable<Value(const Value&)>& classOperationTable();
//
// A subclass's table is built over its base's table and adds its own entries; a name it
// does not list itself is looked up in the base's table as the base has it at that
// moment. An own entry of the same name hides the inherited one.
//
// exchange(a, b) swaps the operations behind two names. Both must be found, own or
// inherited, else nothing changes. An inherited operation is first copied into this
// table, so the exchange is this class's (and its subclasses') alone and the base keeps
// what it had. Thread-safe.
template <class Signature> class OperationTable {
  public:
    using Operation = std::function<Signature>;
    struct Entry {
        std::string name;
        Operation operation;
    };

    OperationTable(std::initializer_list<Entry> own) : m_own(own) {}

    template <class BaseSignature>
    requires std::constructible_from<Operation, typename OperationTable<BaseSignature>::Operation>
    OperationTable(OperationTable<BaseSignature>& base, std::initializer_list<Entry> own)
        : m_own(own), m_inherited([&base](std::string_view name) -> Operation {
              auto operation = base.find(name);
              return operation ? Operation(std::move(operation)) : Operation();
          }) {}

    OperationTable(const OperationTable&) = delete;
    OperationTable& operator=(const OperationTable&) = delete;

    // The names of the class's own operations, in the order they were listed (entries
    // copied in by an exchange follow).
    std::vector<std::string> names() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> result;
        for (const auto& entry : m_own)
            result.push_back(entry.name);
        return result;
    }

    // The operation under the name, own or inherited; empty when there is none.
    Operation find(std::string_view name) const {
        {
            std::lock_guard lock(m_mutex);
            if (const Entry* entry = ownEntry(name))
                return entry->operation;
        }
        return inherited(name);
    }

    // Calls the operation under the name; false (nothing called) when there is none.
    template <class... Arguments> bool perform(std::string_view name, Arguments&&... arguments) const {
        auto operation = find(name);
        if (!operation)
            return false;
        operation(std::forward<Arguments>(arguments)...);
        return true;
    }

    // Swaps the operations behind the two names (see above); false, changing nothing,
    // when either name is not found.
    bool exchange(std::string_view first, std::string_view second) {
        // The inherited operations are looked up before this table's lock is taken.
        Operation inheritedFirst = inherited(first);
        Operation inheritedSecond = inherited(second);
        std::lock_guard lock(m_mutex);
        if ((!ownEntry(first) && !inheritedFirst) || (!ownEntry(second) && !inheritedSecond))
            return false;
        if (first == second)
            return true;
        if (!ownEntry(first))
            m_own.push_back({std::string(first), std::move(inheritedFirst)});
        if (!ownEntry(second))
            m_own.push_back({std::string(second), std::move(inheritedSecond)});
        std::swap(ownEntry(first)->operation, ownEntry(second)->operation);
        return true;
    }

  private:
    Operation inherited(std::string_view name) const { return m_inherited ? m_inherited(name) : Operation(); }
    Entry* ownEntry(std::string_view name) {
        for (auto& entry : m_own)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
    const Entry* ownEntry(std::string_view name) const {
        return const_cast<OperationTable*>(this)->ownEntry(name);
    }

    mutable std::mutex m_mutex;
    std::vector<Entry> m_own;
    std::function<Operation(std::string_view)> m_inherited;
};
