// `ktvfinder` on Linux: the command-line start needs no window toolkit, so it
// is answered here, in a program that does not load one; a window start is
// handed to the window program (app/qt), which plans the start again itself.
#include "app/launch/console_start.h"
#include "app/launch/window_program.h"

int main(int argc, char** argv) {
  ktv::StartInputs inputs = ktv::launch::GatherStartInputs(argc, argv);
  inputs.readWindowFiles = false;
  const ktv::StartPlan plan = ktv::PlanStart(inputs);
  if (plan.then != ktv::StartThen::Window) return ktv::launch::FinishWithoutWindow(plan);
  return ktv::launch::RunWindowProgram(argc, argv);
}
