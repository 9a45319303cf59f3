#pragma once
// A disk that refuses writes on demand, below SQLite (a VFS in front of the real one): the
// store meets the same errors as on a full disk or a read-only folder, also when the tests
// run as root, where file modes stop nothing.
namespace failing_disk {

enum class Fault { None, Full, ReadOnly };

// Installs the VFS as SQLite's default (once); every store opened afterwards goes through it.
void install();
void set(Fault f);

}  // namespace failing_disk
