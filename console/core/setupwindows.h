#pragma once
// Registers the core's setup windows with the window registry, so the main
// window (and any other part of the console) opens them by name:
// "frmFourLine", "frmSingleLine", "frmPlayOptions", "frmRecordOptions",
// "frmAdvancedOpts", "frmDialFaxSetup", "frmLogFile",
// "frmPlayRecord" (also as the hidden loader that carries the engine link).
void RegisterCoreSetupWindows();
