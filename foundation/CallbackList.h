#pragma once
// An ordered list of argument-less function objects: drawing code collects
// the steps that undo its OpenGL state changes while it sets them up, and
// runs them once it has drawn.

#include <boost/function.hpp>

#include <cstddef>
#include <deque>

using CallbackList = std::deque<boost::function<void()>>;

void clearCallbacks(CallbackList& list);
void addCallback(CallbackList& list, const boost::function<void()>& callback);
// Appends copies of all of `other`'s entries in their order; returns their number.
std::size_t appendCallbacks(CallbackList& list, const CallbackList& other);
// Calls every entry once, first to last or, with reverse, last to first. The
// entries stay in the list. An empty entry throws boost::bad_function_call.
void runCallbacks(const CallbackList& list, bool reverse);
