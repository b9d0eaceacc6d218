#pragma once
// Makes the call-flow script's windows reachable by name (OpenWindow) from
// the other parts of the console, and gives the start-up its script step.
//
// Registered: "frmMessageExtension" (the extension chooser; out:
// gSelectedExtension), "frmMsgExts" (the extension editor), "frmFunctions"
// (the function chooser; out: gChosenFunctionCode).
void RegisterScriptWindows();
