// The start of the Linux command's two programs, the launcher (ktvfinder)
// and the window program (ktvfinder-window): gathering the start's inputs,
// and everything a start does that needs no window.
#pragma once

#include "app/start/start_up.h"

namespace ktv::launch {

// The process's arguments and variables, as the start takes them.
StartInputs GatherStartInputs(int argc, char** argv);

// The settings notes and a proxy variable the transport passes over, to
// standard error. Said only by the program that goes on to run the plan.
void SayStartNotes(const StartPlan& plan);

// Carries out an Exit or a Search plan: its output written, its notes said.
// Returns the exit status.
int FinishWithoutWindow(const StartPlan& plan);

// The window could not be shown: no display the toolkit can use. Said in
// one line on standard error; the exit status to end with.
inline constexpr int kNoDisplayExitCode = 1;
int SayNoDisplay();

}  // namespace ktv::launch
