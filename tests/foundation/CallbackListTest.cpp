/*
 * Checks that runCallbacks invokes every entry forwards or in reverse and leaves the entries in
 * place, that appending copies another list's entries, and that an empty entry throws
 * boost::bad_function_call only after the entries before it have run.
 */
#include "CallbackList.h"

#include <gtest/gtest.h>

#include <string>

TEST(CallbackList, RunsInEitherOrderAndKeepsTheEntries) {
    std::string trace;
    CallbackList list;
    for (char c : std::string("ABC"))
        addCallback(list, [&trace, c] { trace += c; });

    runCallbacks(list, false);
    runCallbacks(list, true);
    EXPECT_EQ(trace, "ABCCBA");
    EXPECT_EQ(list.size(), 3u);

    CallbackList other;
    addCallback(other, [&trace] { trace += 'D'; });
    // The result is the count of entries appended, not the new size: 1 here, then 4 when the
    // four-entry list copies itself and grows to eight.
    EXPECT_EQ(appendCallbacks(list, other), 1u);
    EXPECT_EQ(appendCallbacks(list, list), 4u) << "a list appended to itself doubles once";
    trace.clear();
    runCallbacks(list, false);
    EXPECT_EQ(trace, "ABCDABCD");

    clearCallbacks(list);
    EXPECT_TRUE(list.empty());
    runCallbacks(list, true);
}

TEST(CallbackList, AnEmptyEntryThrowsToTheCaller) {
    int calls = 0;
    CallbackList list;
    addCallback(list, [&calls] { ++calls; });
    addCallback(list, boost::function<void()>());
    EXPECT_THROW(runCallbacks(list, false), boost::bad_function_call);
    EXPECT_EQ(calls, 1);
}
