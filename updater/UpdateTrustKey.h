// The public key (X||Y of ECDSA P-256, 128 hex digits) whose signature an
// update manifest must carry. Each program gets it from the build with its
// update server: the shipped updater the release key, the tests' builds the
// tests' key.
#pragma once

const char* TrustedUpdatePublicKeyHex();
