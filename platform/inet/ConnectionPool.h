#pragma once
// The connections of the whole process: a connection whose response is complete stays open for
// the next request to the same server through the same route, whichever session or request
// handle that comes from. An unfinished response closes its connection when it is dropped.

#include <curl/curl.h>

namespace platform {

// The pool every transfer takes its connection from; nullptr when libcurl could not make one
// (each request handle then keeps its connections to itself).
CURLSH* connectionPool();

// A multi handle for one request, idle (no transfer in it); one that an earlier request gave back
// when there is one, since a new one costs a wake-up socket pair and its set-up in system calls.
// nullptr when libcurl cannot make one.
CURLM* takeMultiHandle();

// Gives back a multi handle of takeMultiHandle whose transfers have all been removed.
void returnMultiHandle(CURLM* multi);

// A transfer handle with every option at its default: one that an earlier request gave back when
// there is one, since making and freeing one was a tenth of a small request's work. nullptr when
// libcurl cannot make one.
CURL* takeEasyHandle();

// Gives back a transfer handle of takeEasyHandle that is in no multi handle.
void returnEasyHandle(CURL* easy);

} // namespace platform
