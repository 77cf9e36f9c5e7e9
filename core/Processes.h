#pragma once
// Whether the writer of a file named after its process id still runs.

namespace kinovia {

// True while process `pid` lives and runs this same program. Files named after their writer's id
// outlive it, and the id soon belongs to an unrelated program (many systems hand out only 32768
// ids); a killed process that its parent has not yet reaped has ended too.
bool SameProgramRunning(long pid);

}  // namespace kinovia
