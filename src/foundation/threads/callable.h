#pragma once
// Callable: a unit of work with the single operation Invoke, run by worker threads and
// by the thread-exit list. FunctionInvocation binds a function to argument values,
// copied at construction, and calls it on each Invoke.

#include <tuple>
#include <utility>

class Callable {
public:
    virtual ~Callable() = default;
    virtual void Invoke() = 0;
};

template <typename Function, typename... Arguments>
class FunctionInvocation : public Callable {
public:
    explicit FunctionInvocation(Function function, Arguments... arguments)
        : function_(std::move(function)), arguments_(std::move(arguments)...) {}

    void Invoke() override { std::apply(function_, arguments_); }

private:
    Function function_;
    std::tuple<Arguments...> arguments_;
};
