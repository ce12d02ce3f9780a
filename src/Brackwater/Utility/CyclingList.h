// A list with an index that grows without bound and is read modulo the element count, so a walk through
// it starts again after the last element (the level order uses it to play on past the last level).
#pragma once

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Brackwater::Utility {

template <class T> class CyclingList {
public:
    CyclingList() = default;
    explicit CyclingList(const std::vector<T>& elements) { Add(elements); }

    void Add(T element) { _elements.push_back(std::move(element)); }
    // Appends a copy of each element, in order.
    void Add(const std::vector<T>& elements) {
        _elements.insert(_elements.end(), elements.begin(), elements.end());
    }

    // Removes the first equal element; true if one was removed.
    bool Remove(const T& element) {
        auto it = std::find(_elements.begin(), _elements.end(), element);
        if (it == _elements.end()) return false;
        _elements.erase(it);
        return true;
    }

    void SetIndex(int newIndex) {
        if (newIndex < 0) throw std::invalid_argument("Index cannot be lower than zero");
        _index = newIndex;
    }
    int Index() const { return _index; }
    int Count() const { return static_cast<int>(_elements.size()); }

    const T& GetCurrentElement() const { return GetElement(_index); }
    const T& GetNextElement() {
        IncrementIndex();
        return GetElement(_index);
    }
    // Stops at the largest int instead of wrapping to a negative index.
    void IncrementIndex() {
        if (_index < std::numeric_limits<int>::max()) ++_index;
    }

    // The element at `index` modulo the count (a negative index counts back from the end); the list's own
    // index is not touched. Reading from an empty list is a caller error and throws instead of dividing by
    // zero.
    const T& GetElement(int index) const {
        if (_elements.empty()) throw std::out_of_range("The cycling list is empty");
        int count = Count();
        int wrapped = ((index % count) + count) % count;
        return _elements[static_cast<size_t>(wrapped)];
    }

private:
    std::vector<T> _elements;
    int _index = 0;
};

} // namespace Brackwater::Utility
