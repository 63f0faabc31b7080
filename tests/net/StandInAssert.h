#pragma once

#include <gtest/gtest.h>

// Stops the test when a stand-in server did not start (or a client of it failed), with the
// reason it gives. Any object with failure() returning a QString serves.
#define EXQ_ASSERT_NO_FAILURE(standIn) ASSERT_TRUE((standIn).failure().isEmpty()) << (standIn).failure().toStdString()
