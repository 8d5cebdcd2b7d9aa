#include "catalogue/CPrerequisite.h"

CPrerequisite::CPrerequisite() : m_pMainFile(nullptr), m_bUseMainFile(FALSE) {}

// The lists own their conditions and files.
CPrerequisite::~CPrerequisite() = default;
