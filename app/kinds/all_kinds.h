#pragma once
// Every bill kind of the program registered at once, without their windows:
// for the tests and benchmarks that need the stock rules of all of them.
// The program registers each subsystem's kinds with its forms.

// Registers the purchasing, sales and inventory kinds; again changes nothing.
void registerAllKinds();
