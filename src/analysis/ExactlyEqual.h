#pragma once
#include <functional>

/** Whether two values are exactly the same, for the places where exactness is the question asked (a bit-exact
    output, a largest difference of zero, a value that comes back unchanged) and not a rounding accident. */
template <typename Value>
bool exactlyEqual(Value a, Value b)
{
    return std::equal_to<Value>()(a, b);
}
