// The UI toolkit's library; its classes come one by one.
