#pragma once
// A list of parameterless listeners the scene hooks up. Invoking calls them
// in the order they were added; one that throws is logged and the rest still
// run, so a broken listener cannot hold up the others.
#include <functional>
#include <vector>

namespace Vexlor::Scripts {

class Listeners {
  public:
    void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    size_t Count() const { return listeners.size(); }
    void Invoke() const;

  private:
    std::vector<std::function<void()>> listeners;
};

}  // namespace Vexlor::Scripts
