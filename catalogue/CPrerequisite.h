#pragma once
// A component description: its install conditions, the files that suit this machine and the
// installer to start with its parameters.

#include "catalogue/CCondition.h"
#include "catalogue/CPrereqFile.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CPrerequisite {
public:
    CPrerequisite();
    virtual ~CPrerequisite();
    CPrerequisite(const CPrerequisite&) = delete;
    CPrerequisite& operator=(const CPrerequisite&) = delete;

    // TRUE when every registry condition holds (also when there are none): the component is present.
    BOOL CheckConditions();

    std::unique_ptr<std::vector<std::unique_ptr<CCondition>>> m_pConditions; // in document order
    std::unique_ptr<std::vector<std::unique_ptr<CPrereqFile>>> m_pFiles;     // the files kept, in order
    CPrereqFile* m_pMainFile;    // the last kept main file, in m_pFiles; may be null
    std::u16string m_strRun;     // the installer's file name
    std::u16string m_strCmdLine; // its parameters
    BOOL m_bUseMainFile;         // a run element asked for the main file
};
