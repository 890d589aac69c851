#pragma once
// Indexes the program's own reads need, beyond the keys of the schema.

namespace kvo {

// Creates any that is missing; safe to run at every start.
void garantirIndices();

}  // namespace kvo
