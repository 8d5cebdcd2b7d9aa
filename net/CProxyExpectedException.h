#pragma once
// Something between this machine and the server demands proxy authentication while no proxy is
// configured; thrown by pointer, the catcher deletes it.

class CProxyExpectedException {};
