// What the machine's start-up and reset need from the DOS part of the
// virtual PC (files, memory blocks, directory search, clock, console).
#pragma once

// Closes every stream, empties the memory arena and forgets directory
// listings; called by ResetMachine.
void ResetDos();
