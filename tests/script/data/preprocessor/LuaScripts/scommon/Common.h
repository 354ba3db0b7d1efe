#pragma once
const char* name = "common";
