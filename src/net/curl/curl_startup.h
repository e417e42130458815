#pragma once
// libcurl's process-wide start (curl_global_init), done once. The tool calls StartCurl
// at start-up before it starts any thread; every HTTPRequestSender calls it too, so tests
// and tools that never call it stay correct. Any thread; later calls return at once.
// Throws curl::Error when libcurl cannot start.

void StartCurl();
