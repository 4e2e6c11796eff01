/*
 * Keeps components in an ownership tree: one with an owner joins that owner's list when built and
 * leaves it when destroyed, and a dying owner deletes those still listed.
 */
#include "platform/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) {
    auto& siblings = FOwner->FComponents;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // Direct children only; of equal names the one listed first wins.
  for (TComponent* component : FComponents)
    if (component->Name() == AName) return component;
  return nullptr;
}

void TComponent::DestroyComponents() {
  // A component removes itself from this list as it goes.
  while (!FComponents.empty()) delete FComponents.back();
}
