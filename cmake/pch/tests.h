// Precompiled header of the test programs: the window libraries' header and
// Qt Test's headers that the tests include.
#pragma once

#include "windows.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
