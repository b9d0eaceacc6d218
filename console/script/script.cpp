// The call-flow script.
