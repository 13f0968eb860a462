#pragma once

#include "Platform/Core/Log.h"
#include "Platform/Core/ScopedRestore.h"
#include "Platform/UI/NSIndexPath.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// UIVisibleCellList is what a list view (a table, a collection view) knows of the cells
// it shows: each visible row's or item's index path with its cell, kept in index-path
// order once sorted. update() brings it to the rows or items in sight, reusing the cells of
// those that left. Main thread only.
template <class Cell> class UIVisibleCellList {
  public:
    struct Entry {
        NSIndexPath indexPath;
        std::shared_ptr<Cell> cell;
    };

    // The list view that shows the cells, as update() asks it for them.
    class Host {
      public:
        // The rows or items in sight, in index-path order; the view loads its data first
        // when it must.
        virtual std::vector<NSIndexPath> indexPathsInSight() = 0;
        // Takes back the cell of a row or item that went out of sight, for reuse.
        virtual void recycle(const Entry& entry) = 0;
        // The cell to show at a path, configured and in the view; null shows none there.
        virtual std::shared_ptr<Cell> cellToShow(const NSIndexPath& indexPath) = 0;
        // Tells the view's delegate that the cell is about to be shown.
        virtual void willDisplay(const std::shared_ptr<Cell>& cell, const NSIndexPath& indexPath) = 0;
        // Once the cells are up to date: what else the view places with them.
        virtual void didUpdateCells() {}

      protected:
        ~Host() = default;
    };

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    void add(const NSIndexPath& indexPath, std::shared_ptr<Cell> cell) {
        m_entries.push_back({indexPath, std::move(cell)});
    }
    void sortByIndexPath() {
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b) { return a.indexPath < b.indexPath; });
    }
    // Takes out the entries the predicate picks (it may first change an entry's index
    // path) and hands them back.
    std::vector<Entry> removeIf(const std::function<bool(Entry&)>& pick) {
        std::vector<Entry> kept, removed;
        for (auto& entry : m_entries)
            (pick(entry) ? removed : kept).push_back(entry);
        m_entries = std::move(kept);
        return removed;
    }
    std::vector<Entry> removeAll() { return std::exchange(m_entries, {}); }

    // The cell a data source gave for a path or, when it gave none (a programming error,
    // logged as "<view>: the data source gave no cell for <unit> N of section S"), a
    // blank one.
    static std::shared_ptr<Cell> givenOrBlank(std::shared_ptr<Cell> cell, const NSIndexPath& indexPath,
                                              const char* view, const char* unit) {
        if (cell)
            return cell;
        Log::error(std::string(view) + ": the data source gave no cell for " + unit + " " +
                   std::to_string(indexPath.row) + " of section " + std::to_string(indexPath.section));
        return Cell::create();
    }

    // Brings the list to the cells of the rows or items in sight. The entries out of sight
    // leave first, through the host's recycle, so that the new paths can reuse their
    // cells; each new path then takes the host's cell, which is shown, listed, announced
    // and laid out. The list ends in index-path order. A call made while one runs (from a
    // data source or delegate that asks the view for its cells) does nothing.
    void update(Host& host) {
        if (m_updating)
            return;
        auto needed = host.indexPathsInSight();
        ScopedRestore updating(m_updating, true);
        auto leaving = removeIf(
            [&](Entry& entry) { return !std::binary_search(needed.begin(), needed.end(), entry.indexPath); });
        for (auto& entry : leaving)
            host.recycle(entry);
        for (auto& path : needed) {
            if (contains(path))
                continue;
            auto cell = host.cellToShow(path);
            if (!cell)
                continue;
            cell->setHidden(false);
            add(path, cell);
            host.willDisplay(cell, path);
            cell->layoutIfNeeded();
        }
        sortByIndexPath();
        host.didUpdateCells();
    }

    bool contains(const NSIndexPath& indexPath) const { return cellAt(indexPath) != nullptr; }
    std::shared_ptr<Cell> cellAt(const NSIndexPath& indexPath) const {
        for (auto& entry : m_entries)
            if (entry.indexPath == indexPath)
                return entry.cell;
        return nullptr;
    }
    std::optional<NSIndexPath> indexPathOf(const Cell& cell) const {
        for (auto& entry : m_entries)
            if (entry.cell.get() == &cell)
                return entry.indexPath;
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> cells;
        for (auto& entry : m_entries)
            cells.push_back(entry.cell);
        return cells;
    }
    std::vector<NSIndexPath> indexPaths() const {
        std::vector<NSIndexPath> paths;
        for (auto& entry : m_entries)
            paths.push_back(entry.indexPath);
        return paths;
    }

  private:
    std::vector<Entry> m_entries;
    bool m_updating = false;
};
