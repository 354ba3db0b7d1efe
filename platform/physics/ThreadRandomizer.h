#pragma once
// A randomizer of the calling thread's own: while one is set,
// CRandomizer::instance() on that thread answers it instead of the
// process's one. A thread that steps objects apart from the others sets
// one, so that its draws neither race with nor depend on the other
// threads' draws. Null: the process's randomizer again.
namespace Kestrin
{
class CRandomizer;
void setThreadRandomizer(CRandomizer* randomizer);
} // namespace Kestrin
