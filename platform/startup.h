#pragma once
// Start-up of the run time's services, first in every program: the clock,
// the screen's place (terminal, or lines on standard output), the drive
// table, the keyboard. Each reads its settings here, once.
namespace fc {

void PlatformStartup();

}  // namespace fc
