// The mailbox library; its parts are added file by file.
