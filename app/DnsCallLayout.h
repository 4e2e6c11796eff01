#pragma once

#include "platform/Forms.h"

// The lookup window as stored: every value of the window and its controls.
extern const TFormLayout DnsCallLayout;
