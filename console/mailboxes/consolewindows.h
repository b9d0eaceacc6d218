#pragma once
// Every window of the console made known by name (openers.h), as the
// console starts with them: each part registers its own.
void RegisterConsoleWindows();
