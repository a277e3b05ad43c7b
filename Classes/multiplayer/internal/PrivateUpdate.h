// The private-update payload: one byte n, n bytes of the sender's name, then the update's bytes.
#pragma once

#include <string>

namespace Cloud::detail {

// Splits a private-update payload; false when it is empty or its name runs past its end.
bool splitPrivateUpdate(const unsigned char* payload, int size, std::string& name, int& dataOffset);

}  // namespace Cloud::detail
