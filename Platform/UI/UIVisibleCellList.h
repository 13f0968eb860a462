#pragma once

#include "Platform/UI/NSIndexPath.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// UIVisibleCellList is what a list view (a table, a collection view) knows of the cells
// it shows: each visible row's or item's index path with its cell, kept in index-path
// order once sorted. Main thread only.
template <class Cell> class UIVisibleCellList {
  public:
    struct Entry {
        NSIndexPath indexPath;
        std::shared_ptr<Cell> cell;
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
};
