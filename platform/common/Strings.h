#pragma once
// Small text helpers.

// Bounded copy: copies src into dst, at most size - 1 characters, and always
// ends dst with a zero. A null src copies "". Writes nothing when size <= 0
// or dst is null. Returns dst.
char* strcpy_t(char* dst, const char* src, int size);
