#pragma once

// SIGTERM, SIGINT and SIGHUP ask ecr-xch to stop (StopSignals, made first thing in main, with a
// signal ignored when the program starts, as under nohup, left ignored). The work stops at its
// next step, where StopIfAsked() raises the library's Exception, so that it ends as after any
// other failure: what an import wrote saved, the state file released, one line on stderr and exit
// status 2.

// Raises "interrupted by SIGTERM." (SIGINT, SIGHUP) once one of the signals arrived.
void StopIfAsked();

// Waits until Descriptor has something to read, or its end, or an error that reading it tells;
// a stop signal that arrives meanwhile, or had arrived, raises as StopIfAsked() does.
void WaitForInput(int Descriptor);
