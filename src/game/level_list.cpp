/*
 * Keeps one parsed level document in the resource cache and turns its elements into level records
 * on request. Opening swaps the document under the resource lock; reading walks the elements from
 * the top on each call and lets values carry over from one to the next, so their order matters.
 * Writing goes the other way: it builds a separate document from records and leaves the cached one
 * alone.
 */
#include "game/level_list.h"

#include <tinyxml2.h>

#include <cmath>
#include <memory>

#include "platform/files.h"
#include "resources/resource_cache.h"
#include "resources/xml_numbers.h"

namespace bw {

namespace {

// Fills entry from a FISH element; false when the element cannot make a complete entry.
bool ReadFish(const tinyxml2::XMLElement& e, FishEntry& entry) {
    // Attributes are written straight into entry, so a false return can leave it half changed;
    // ReadLevelParams passes a copy for that reason.
    ReadIntAttribute(e, "InBubble", entry.inBubble);
    const char* model = e.Attribute("Model");
    const char* texture = e.Attribute("Texture");
    if (!model || !texture) return false;
    entry.model = model;
    entry.texture = texture;
    if (entry.model.size() > kMaxFishNameLength || entry.texture.size() > kMaxFishNameLength) return false;
    ReadIntAttribute(e, "Num", entry.count);
    std::int32_t scale1 = 0, scale2;
    ReadIntAttribute(e, "Scale1", scale1);
    // Scale2 starts from Scale1 and is overwritten only if present: Scale1 of 80 alone gives 0.8
    // for both. Without Scale1 it starts from 0, not from the slot's earlier scale.
    scale2 = scale1;
    ReadIntAttribute(e, "Scale2", scale2);
    entry.scale1 = static_cast<float>(scale1) / 100.0f;
    entry.scale2 = static_cast<float>(scale2) / 100.0f;
    if (entry.inBubble == 0) {
        const char* bounds = e.Attribute("Bounds");
        if (!bounds) return false;
        for (float& b : entry.bounds) {
            std::int32_t v;
            // Each call moves bounds past the number it read, so the loop takes six numbers in a
            // row and fails on the first that is missing.
            if (!ParseLeadingInt(bounds, v, &bounds)) return false;
            b = static_cast<float>(v);
        }
    }
    return true;
}

}  // namespace

bool OpenLevelList(const std::uint8_t* data, std::size_t size) {
    const auto hold = LockResources();
    // The old list goes before the new one is parsed, so bad input leaves no list rather than a
    // stale one.
    CachedLevelList().reset();
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    if (!data || document->Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return false;
    // The document is parsed in a local and handed over once complete, so the cache never holds a
    // half-read list.
    CachedLevelList() = std::move(document);
    return true;
}

bool OpenLevelList() {
    std::vector<std::uint8_t> bytes;
    if (ReadDataFile("Data\\levels.xml", bytes) != FileResult::Ok) {
        // An unreadable file must also drop the previous list, since the parsing overload that
        // would do so is not reached.
        CloseLevelList();
        return false;
    }
    return OpenLevelList(bytes.data(), bytes.size());
}

void CloseLevelList() {
    const auto hold = LockResources();
    CachedLevelList().reset();
}
bool LevelListLoaded() { return CachedLevelList() != nullptr; }

bool ReadLevelParams(int level, LevelParams& record) {
    const tinyxml2::XMLDocument* list = CachedLevelList().get();
    if (!list) return false;
    const tinyxml2::XMLElement* root = list->FirstChildElement("LEVELS");
    const tinyxml2::XMLElement* e = root ? root->FirstChildElement("LEVEL") : nullptr;
    for (; e; e = e->NextSiblingElement("LEVEL")) {
        const char* text = e->GetText();
        // An element without text has no level number; it is passed over before its attributes can
        // carry over to later levels.
        if (!text) continue;
        const char* filename = e->Attribute("Filename");
        const bool filenameFits = filename && std::string_view(filename).size() <= kMaxFilenameLength;
        if (filenameFits) record.Filename = filename;
        // Elements ahead of the wanted one are read into record too, which fills gaps from above:
        // if level 11 has Power 30 and level 12 has none, asking for 12 gives 30.
        ReadIntAttribute(*e, "NumColors", record.NumColors);
        ReadIntAttribute(*e, "NumBallsInTrain", record.NumBallsInTrain);
        ReadIntAttribute(*e, "NumNeeds", record.NumNeeds);
        ReadIntAttribute(*e, "Power", record.Power);
        ReadIntAttribute(*e, "Acc", record.Acc);
        ReadIntAttribute(*e, "TrainSpawnPercent", record.TrainSpawnPercent);
        ReadIntAttribute(*e, "BonusSpawnMs", record.BonusSpawnMs);
        ReadIntAttribute(*e, "ThrowSpeed", record.ThrowSpeed);
        ReadIntAttribute(*e, "Env", record.Env);
        std::int32_t number;
        if (!ParseLeadingInt(text, number) || number != level) continue;

        // A level that names no scene or asks for colours the game has no balls for cannot be
        // played: refused rather than started with another level's scene or no colour at all.
        if (!filenameFits || record.NumColors < 1 || record.NumColors > kMaxLevelColors) break;
        // Unlike the attributes, the fish count is not inherited: a level without FISH elements
        // has no fish.
        record.fishCount = 0;
        for (const tinyxml2::XMLElement* f = e->FirstChildElement("FISH"); f && record.fishCount < kMaxLevelFish;
             f = f->NextSiblingElement("FISH")) {
            // The copy starts from whatever the slot held, so an absent Num or InBubble keeps that
            // older value. A refused fish leaves the slot and the count alone, and the next one
            // tries the same slot.
            FishEntry entry = record.fish[static_cast<std::size_t>(record.fishCount)];
            if (ReadFish(*f, entry)) record.fish[static_cast<std::size_t>(record.fishCount++)] = entry;
        }
        record.id = level;
        return true;
    }
    // Reached when no element matches and also after the break above, which ends the search
    // without trying a later element of the same number.
    record.id = -1;
    return false;
}

std::string WriteLevelList(const std::vector<LevelListEntry>& entries) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("LEVELS");
    doc.InsertEndChild(root);
    for (const LevelListEntry& entry : entries) {
        const LevelParams& p = entry.params;
        tinyxml2::XMLElement* e = doc.NewElement("LEVEL");
        root->InsertEndChild(e);
        e->SetAttribute("Filename", p.Filename.c_str());
        e->SetAttribute("NumColors", p.NumColors);
        e->SetAttribute("NumBallsInTrain", p.NumBallsInTrain);
        e->SetAttribute("NumNeeds", p.NumNeeds);
        e->SetAttribute("Power", p.Power);
        e->SetAttribute("Acc", p.Acc);
        e->SetAttribute("TrainSpawnPercent", p.TrainSpawnPercent);
        e->SetAttribute("BonusSpawnMs", p.BonusSpawnMs);
        e->SetAttribute("ThrowSpeed", p.ThrowSpeed);
        e->SetAttribute("Env", p.Env);
        // The number goes in ahead of the FISH children because GetText looks for text at the
        // start of an element; after them it would not be found.
        e->InsertEndChild(doc.NewText(std::to_string(entry.number).c_str()));
        const int fish = std::min(p.fishCount, kMaxLevelFish);
        for (int i = 0; i < fish; ++i) {
            const FishEntry& f = p.fish[static_cast<std::size_t>(i)];
            tinyxml2::XMLElement* fe = doc.NewElement("FISH");
            e->InsertEndChild(fe);
            fe->SetAttribute("InBubble", f.inBubble);
            fe->SetAttribute("Model", f.model.c_str());
            fe->SetAttribute("Texture", f.texture.c_str());
            fe->SetAttribute("Num", f.count);
            // Rounding keeps a percent that float arithmetic has left just under a whole number
            // from dropping by one.
            fe->SetAttribute("Scale1", static_cast<int>(std::lround(f.scale1 * 100)));
            fe->SetAttribute("Scale2", static_cast<int>(std::lround(f.scale2 * 100)));
            if (f.inBubble == 0) {
                std::string bounds;
                for (float b : f.bounds) {
                    if (!bounds.empty()) bounds += ' ';
                    bounds += std::to_string(static_cast<int>(std::lround(b)));
                }
                fe->SetAttribute("Bounds", bounds.c_str());
            }
        }
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The text belongs to printer, so it is copied into the returned string before printer goes
    // away.
    return printer.CStr();
}

}  // namespace bw
