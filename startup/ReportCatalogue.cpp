#include "startup/ReportCatalogue.h"

#include "catalogue/ReadCatalogue.h"

#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <vector>

void ReportCatalogue(RunReport& report, const std::u16string& strCmdLine) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (auto pDoc = platform::XmlDocument::create()) {
        const bool bNamed = pDoc->load(strCmdLine);
        if (bNamed || pDoc->load(u"Prerequisites.xml")) {
            std::vector<std::u16string> names;
            const auto elements = pDoc->getElementsByTagName(u"component");
            for (long i = 0; i < elements.length(); ++i)
                names.push_back(ReadComponent(elements.item(i)).strName);
            report.SetCatalogue(bNamed ? strCmdLine : u"Prerequisites.xml", names);
        }
    }
    CoUninitialize();
}
