#pragma once
// Lets the mosquito's feeding reach the human whose blood it sucks (the player sits below the humans
// and cannot look them up): installs PlayerManager::noticeHuman.

namespace ph {

void InstallBloodDonors();

}  // namespace ph
