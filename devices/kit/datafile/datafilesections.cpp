/*
 * Writes and reads a model's data file along a fixed outline and builds the binding tables that
 * connect file elements to page controls. Saving puts the firmware text on the root, then the
 * model's own root attributes, then the two binding tables and the selected non-empty record
 * lists. Loading follows the same order, then refills each grid and shows the page again. Each
 * Bind function appends rows to a TBindingTable; a row is an element, an optional attribute, a
 * value form, a control name and what to do when the value is missing, or it is a hook called with
 * the element.
 */
#include "devices/kit/datafile/datafilesections.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "services/services.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/pages/pagebuilder.h"

namespace devcommon {

void SaveSectionFile(const TSectionFileModel& model, const TSectionFileLinks& links, const TBindingTable& current,
                     const TBindingTable& settings, std::ostream& out) {
    TDataFileSave save(model.ModelKey, model.Root);
    pugi::xml_node root = save.Root();
    // The attribute is always written. It is empty when no firmware text is linked, so every file
    // has it.
    root.append_attribute("VersionFirmware") = links.VersionText ? links.VersionText->c_str() : "";
    // Runs after the firmware attribute, so the model's attributes come after it on the root.
    if (links.WriteRoot) links.WriteRoot(root);
    if (save.Selected(SectionCurrentParams)) WriteBindings(root.append_child("CurrentParams"), current, links.Page);
    if (save.Selected(SectionDeviceSetting)) WriteBindings(root.append_child("DeviceSetting"), settings, links.Page);
    // Record list i pairs with RecordSectionBits[i]. It is written only if it has a writer, its
    // bit is selected and it holds records, so an empty list leaves no section element at all.
    for (size_t i = 0; i < links.Records.size(); ++i) {
        const TRecordList& list = links.Records[i];
        if (list.write && save.Selected(RecordSectionBits[i]) && !list.empty()) list.write(root);
    }
    save.Finish(out);
}

void LoadSectionFile(const TSectionFileModel& model, const TSectionFileLinks& links, const TBindingTable& current,
                     const TBindingTable& settings, std::istream& in) {
    pugi::xml_document doc;
    const pugi::xml_node root = LoadDataDocument(doc, in, model.Root);
    if (links.VersionText) {
        // The text changes only when the file has the attribute; otherwise the earlier text stays
        // and is still put into the edit below.
        if (const pugi::xml_attribute a = root.attribute("VersionFirmware")) *links.VersionText = a.value();
        if (auto* edit = links.Page ? links.Page->findChild<QLineEdit*>("VersionFirmware") : nullptr)
            edit->setText(QString::fromStdString(*links.VersionText));
    }
    if (links.ReadRoot) links.ReadRoot(root);
    // A file without the element skips the whole table, so those controls keep what they showed.
    if (const pugi::xml_node e = root.child("CurrentParams")) ReadBindings(e, current, links.Page, model.EmptyElement);
    if (const pugi::xml_node e = root.child("DeviceSetting")) ReadBindings(e, settings, links.Page, model.EmptyElement);
    // Unlike saving, no selection applies here: every list with a reader is given the root, even
    // when its section is absent, and every linked grid is refilled.
    for (size_t i = 0; i < links.Records.size(); ++i) {
        if (links.Records[i].read) links.Records[i].read(root);
        if (links.FillTables[i]) links.FillTables[i]();
    }
    // Last, so the page is shown only after all controls and grids hold the loaded values.
    if (links.ShowPage) links.ShowPage();
}

// ---- table builders ------------------------------------------------------------

std::string Nth(const char* pattern, int n) {
    char buf[64];
    // snprintf cuts a result longer than 63 characters and always ends it with a terminator. For
    // example, "Koef%d" with 12 gives "Koef12".
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

void BindFamily(TBindingTable& t, const char* element, const char* attribute, const char* control, int first,
                int count, TValueForm form) {
    // Only list combos clear when the attribute is absent; other forms keep their value.
    const TMissing missing = form == TValueForm::Index ? TMissing::Clear : TMissing::Keep;
    // For example, first 1 and count 3 with "Freq%d" and "FreqEdit%d" give the rows
    // Freq1/FreqEdit1 to Freq3/FreqEdit3. A count of zero or less adds nothing.
    for (int n = first; n < first + count; ++n) t.push_back({element, Nth(attribute, n), form, Nth(control, n), missing});
}

void BindNamed(TBindingTable& t, const char* element, std::initializer_list<const char*> names, TValueForm form) {
    for (const char* name : names) BindAttr(t, element, name, form, name);
}

void BindValue(TBindingTable& t, const char* element, TValueForm form, const char* control) {
    // Unlike BindAttr, a text value also clears here. The empty attribute means the row reads and
    // writes the element's own text.
    const TMissing missing = form == TValueForm::Text || form == TValueForm::Index ? TMissing::Clear : TMissing::Keep;
    t.push_back({element, "", form, control, missing});
}

void BindAttr(TBindingTable& t, const char* element, const char* attribute, TValueForm form, const char* control) {
    t.push_back({element, attribute, form, control, form == TValueForm::Index ? TMissing::Clear : TMissing::Keep});
}

void BindAttrs(TBindingTable& t, const char* element, std::initializer_list<TAttrRow> rows) {
    for (const TAttrRow& r : rows) BindAttr(t, element, r.attribute, r.form, r.control);
}

void BindHook(TBindingTable& t, const char* element, std::function<void(pugi::xml_node)> fn) {
    // A hook row has no attribute and no control; its function receives the element, which is null
    // when the file lacks it.
    t.push_back({element, "", TValueForm::Hook, "", TMissing::Keep, std::move(fn)});
}

void BindSaveNameReset(TBindingTable& t, const char* element) {
    BindHook(t, element, [](pugi::xml_node e) {
        // Only a file that has the element resets the proposed name.
        if (e) ResetSaveFileName();
    });
}

void BindUpDown(TBindingTable& t, QWidget* page, const char* element, const char* attribute, const char* upDown) {
    // Shared by the two hooks, so the position the first one records is the one the second
    // compares with.
    auto shown = std::make_shared<int>(0);
    // The up-down is looked up by name each time a hook runs, not when the table is built; a null
    // page gives no up-down.
    auto find = [page, name = QString(upDown)] { return page ? page->findChild<TUpDown*>(name) : nullptr; };
    // Placed before the position row so it records the position shown before the file's value is
    // applied. It records even when the element is absent.
    BindHook(t, element, [find, shown](pugi::xml_node) {
        if (TUpDown* u = find()) *shown = u->Position();
    });
    if (*attribute)
        BindAttr(t, element, attribute, TValueForm::Position, upDown);
    else
        BindValue(t, element, TValueForm::Position, upDown);
    BindHook(t, element, [find, shown](pugi::xml_node e) {
        TUpDown* u = find();
        // The notification runs only when the file had the element, the up-down exists, its
        // position really changed and a handler is set.
        if (e && u && u->Position() != *shown && u->OnChanging) u->OnChanging(u);
    });
}

void BindReactions(TBindingTable& t, const char* element, const char* controlPrefix, int count) {
    // One digit per reaction, which is why the loop stops at 32. For example, n 10 gives attribute
    // "Reaction_10" and control prefix + "A".
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    for (int n = 0; n < count && n < 32; ++n)
        BindAttr(t, element, Nth("Reaction_%02d", n).c_str(), TValueForm::Index,
                 (std::string(controlPrefix) + digits[n]).c_str());
}

void BindDiagnosticColours(TBindingTable& t, QWidget* page, const char* element, const char* control, int count) {
    // control is kept as a pointer, so its text must outlive the table.
    BindHook(t, element, [page, control, count](pugi::xml_node e) {
        if (!e || !page) return;
        for (int n = 1; n <= count; ++n) {
            auto* c = page->findChild<QComboBox*>(QString::fromStdString(Nth(control, n)));
            // Combos are numbered from 1 to count; a missing combo is skipped. Any choice other
            // than item 0 turns red.
            if (c) SetFontColor(c, c->currentIndex() != 0 ? QColor(Qt::red) : QColor(Qt::black));
        }
    });
}

// ---- binding rows the heat computers' pages share -------------------------------

void BindMainSettings(TBindingTable& t) {
    BindValue(t, "SerialNumber", TValueForm::Text, "SerialNumber");
    // Unlike BindSaveNameReset, this hook ignores the element and always resets the proposed name.
    BindHook(t, "SerialNumber", [](pugi::xml_node) { ResetSaveFileName(); });
    BindValue(t, "ObjectName", TValueForm::Text, "ObjectName");
    BindValue(t, "EnablePassword", TValueForm::Flag, "EnablePassword");
    BindValue(t, "ProtectSetup", TValueForm::Flag, "ProtectSetup");
}

void BindClockSettings(TBindingTable& t, const char* upDown) {
    BindValue(t, "TimeCorrection", TValueForm::Position, upDown);
    BindValue(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");
    BindValue(t, "FOUT", TValueForm::Flag, "FTOutBox");
}

void BindPortSettings(TBindingTable& t, const char* upDownPrefix, bool withInterfaceMode) {
    // The prefix is copied into a string so each up-down name can be built with +.
    const std::string p = upDownPrefix;
    BindAttr(t, "Interface", "NetAddress", TValueForm::Position, (p + "NetAddress").c_str());
    // The attribute and control name are used exactly as spelled. Only port 1 has this row, and
    // only when asked for.
    if (withInterfaceMode) BindAttr(t, "Interface", "InterfaseMode", TValueForm::Index, "InterfaseMode");
    BindAttr(t, "Interface", "PacketDelay", TValueForm::Position, (p + "PacketDelay").c_str());
    BindAttr(t, "Interface", "NetAddress2", TValueForm::Position, (p + "NetAddress2").c_str());
    BindAttr(t, "Interface", "PacketDelay2", TValueForm::Position, (p + "PacketDelay2").c_str());
}

void BindModemSettings(TBindingTable& t) {
    BindNamed(t, "Modem", {"ModemInitString", "RingCount"});
    // Line capture times are stored as minutes; the first two rows use the default text form.
    BindNamed(t, "Modem", {"StartLineCapture", "StopLineCapture"}, TValueForm::Minutes);
}

void BindFilterSettings(TBindingTable& t, const char* upDown) {
    BindValue(t, "ExpenseFilter", TValueForm::Position, upDown);
    BindValue(t, "ResetFilterKoef", TValueForm::Text, "ResetFilterKoef");
}

void BindOutputCondition(TBindingTable& t, const char* element, int n, const char* koef) {
    BindAttr(t, element, "Condition", TValueForm::Index, Nth("ComboCondition%d", n).c_str());
    BindAttr(t, element, "Param1", TValueForm::Index, Nth("Param1Condition%d", n).c_str());
    BindAttr(t, element, "Param2", TValueForm::Index, Nth("Param2Condition%d", n).c_str());
    // The attribute name comes from the caller, but the control is always Koef1Condition plus n.
    BindAttr(t, element, koef, TValueForm::Text, Nth("Koef1Condition%d", n).c_str());
}

void BindFreqOutput(TBindingTable& t, const char* element, int n) {
    BindAttr(t, element, "Formula", TValueForm::Index, Nth("FreqFormula%d", n).c_str());
    BindAttr(t, element, "Param1", TValueForm::Index, Nth("Param1Freq%d", n).c_str());
    BindAttr(t, element, "Param2", TValueForm::Index, Nth("Param2Freq%d", n).c_str());
    BindAttr(t, element, "Koef1", TValueForm::Text, Nth("Koef1Freq%d", n).c_str());
    BindAttr(t, element, "Koef2", TValueForm::Text, Nth("Koef2Freq%d", n).c_str());
}

void BindInternetConnection(TBindingTable& t) {
    BindAttr(t, "Internet", "APN", TValueForm::Text, "ApnString");
    BindNamed(t, "Internet", {"ProviderNumber", "Login"});
    // A form of its own, unlike the text rows around it.
    BindAttr(t, "Internet", "PPPPassword", TValueForm::TextIn, "PPPPassword");
    BindNamed(t, "UdpChanel",
              {"IpServerAddr", "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
    BindAttr(t, "UdpChanel", "AnyIP", TValueForm::Flag, "AnyIPCheckBox");
}

void BindInternetTimetable(TBindingTable& t) {
    BindAttr(t, "InternetTimetable", "TimetableMode", TValueForm::Index, "PollTimetableMode");
    BindAttr(t, "InternetTimetable", "WeekTimetable", TValueForm::Mask, "WeekPollComboBox");
    BindAttr(t, "InternetTimetable", "MonthTimetable", TValueForm::Mask, "MonthPollComboBox");
    BindNamed(t, "InternetTimetable", {"StartPoll", "StopPoll"}, TValueForm::Minutes);
    BindNamed(t, "InternetTimetable", {"PollPause"});
}

void BindModemAutoReset(TBindingTable& t) {
    BindNamed(t, "AutoReset", {"WatchDogModemTimer"});
    BindAttr(t, "AutoReset", "AutoResetOut", TValueForm::Index, "AutoResetOut");
}

void BindSmsSettings(TBindingTable& t, std::initializer_list<const char*> masks) {
    BindNamed(t, "SMS", {"DispatcherNumber", "AdditionalInfo", "SmsSendInterval"});
    // The caller's masks follow the three text rows, in the order given.
    BindNamed(t, "SMS", masks, TValueForm::Mask);
}

}  // namespace devcommon
