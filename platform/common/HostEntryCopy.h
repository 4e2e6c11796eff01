// A host entry copied into storage of our own: the system's entry lives in
// a buffer of the thread that made the call (Windows frees it with the
// thread) or in one the C library shares between threads, so a call made on
// a worker thread hands back this copy, made there.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

template <class THostEntry>
class THostEntryCopy {
public:
  // Copies Entry, or forgets the last copy for nullptr; the entry to hand back.
  THostEntry* Take(const THostEntry* Entry) {
    FNames.clear();
    FAddresses.clear();
    FAliasList.clear();
    FAddressList.clear();
    if (!Entry) return nullptr;
    FName = Entry->h_name ? Entry->h_name : "";
    for (char** alias = Entry->h_aliases; alias && *alias; ++alias) FNames.emplace_back(*alias);
    const std::size_t length = Entry->h_length > 0 ? static_cast<std::size_t>(Entry->h_length) : 0;
    for (char** address = Entry->h_addr_list; address && *address; ++address)
      FAddresses.emplace_back(*address, *address + length);
    for (std::string& alias : FNames) FAliasList.push_back(alias.data());
    FAliasList.push_back(nullptr);
    for (std::vector<char>& address : FAddresses) FAddressList.push_back(address.data());
    FAddressList.push_back(nullptr);
    FEntry = *Entry;
    FEntry.h_name = Entry->h_name ? FName.data() : nullptr;
    FEntry.h_aliases = FAliasList.data();
    FEntry.h_addr_list = FAddressList.data();
    return &FEntry;
  }

private:
  THostEntry FEntry{};
  std::string FName;
  std::vector<std::string> FNames;
  std::vector<std::vector<char>> FAddresses;
  std::vector<char*> FAliasList;
  std::vector<char*> FAddressList;
};
