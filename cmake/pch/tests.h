// Precompiled header of the test programs: the window libraries' header and
// Qt Test, which every test includes whole.
#pragma once

#include "windows.h"

#include <QtTest>
