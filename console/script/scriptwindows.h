#pragma once
// Makes the call-flow script's windows reachable by name (OpenWindow) from
// the other parts of the console, and gives the start-up its script step.
//
// Registered: "frmMessageExtension" (the extension chooser; out:
// gSelectedExtension), "frmMsgExts" (the extension editor), "frmFunctions"
// (the function chooser; out: gChosenFunctionCode), "frmPlayMsgs" (the node
// editor as "Edit Current Script" opens it, seeded with gSystemGreeting),
// "frmVectorChoices" and "frmVectorChoicesHangUp" (the vector picker in its
// two modes; in and out: gChosenFunction, gChosenVector), "frmVector" (the
// channel vectors of ML.CFG), "frmCallerID" (the caller-ID table),
// "frmSystemMsgs" (System Messages; in: gVoiceConfig's message file type);
// "frmSendFax" and "frmReceiveFax" (in: gFaxDialogFileName; out:
// gChosenFileName), "frmFOD" (the group tables; in: gListKind,
// gGroupFileName);
// and gives the core's windows the
// script's services (scriptservices.h).
void RegisterScriptWindows();
