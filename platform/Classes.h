// Components and their ownership: an owner frees what it owns, last created first.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  TComponent* FindComponent(const std::string& AName) const;

protected:
  // Frees the owned components now, the last created first.
  void DestroyComponents();

private:
  TComponent* FOwner;
  std::string FName;
  int FTag = 0;
  std::vector<TComponent*> FComponents;
};

// An unsorted list of strings that keeps the order of adding and accepts duplicates.
class TStringList : public TObject {
public:
  void Add(const std::string& S) { FItems.push_back(S); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int Index) const { return FItems.at(Index); }
  const std::vector<std::string>& Items() const { return FItems; }

private:
  std::vector<std::string> FItems;
};
