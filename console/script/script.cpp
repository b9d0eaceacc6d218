// The call-flow script library; its parts are added file by file.
