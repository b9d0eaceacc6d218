// Mailboxes and forwarding.
