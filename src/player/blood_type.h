#pragma once
// A blood type of mode 2, named after the human it comes from.

namespace ph {

enum class BloodType : int { Girl = 0, Woman = 1, Man = 2, Expert = 3 };

}  // namespace ph
