#pragma once
// Starts the programs an export hands its file or its lines to: directly, with an argument list,
// never through a shell, and without waiting for them.
#include <functional>
#include <string>

#include "logic/export/RegressiHandOver.h"
#include "media/export/TableExport.h"

namespace kinovia {

// False when the program cannot be found or started.
bool StartProgram(const ProgramCall& call);

// Hands a file or a URL to the desktop's application for it (xdg-open) without waiting for it.
// xdg-open starts even where no application can show the target, and then fails out of sight:
// `failed` is called on this thread when it does (within a few seconds), or at once when
// xdg-open itself is missing.
void OpenOnDesktop(const std::string& target, std::function<void()> failed);

// Opens a workbook Kinovia wrote: an .xlsx with the desktop's default application, then
// LibreOffice Calc; an .ods with LibreOffice Calc, then the default application. `failed` is
// called, maybe later, when no application could show it.
void OpenWorkbook(const std::string& path, ExportFormat format, std::function<void()> failed);

}  // namespace kinovia
