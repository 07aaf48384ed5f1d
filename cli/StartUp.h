// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What velmora-run does before anything else: /dev/null on every standard
// descriptor (0, 1, 2) that it was started with closed, so that no file it
// opens later becomes its standard input, output or error, and the handler
// of the terminating signals (cli/FatalSignals.h).
void PrepareProcess();
