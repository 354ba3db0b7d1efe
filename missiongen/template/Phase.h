#pragma once
// A phase of a template: a group of mission objects taken from a block of
// its block set, placed by its position rule (generation), filtered by its
// conditions and linked to other phases. PhaseLink is a "tlink" or "olink"
// between an out phase's output gates and an in phase's input gates.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/template/Blocks.h"
#include "missiongen/template/LocalizationFile.h"
#include "missiongen/template/RuleFamilies.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class LocationRecord; // the location databases' record (not owned here)
class PhaseLink;

class Phase
{
public:
    // The base name is the name up to its first '|'.
    Phase(std::string name, std::unique_ptr<Generation> generation, BlockSet* blockSet);

    const std::string& getName() const { return m_sName; }
    const std::string& getBaseName() const { return m_sBaseName; }
    Generation* getGeneration() const { return m_generation.get(); }
    BlockSet* getBlockSet() const { return m_pBlockSet; }

    // Hands the condition to the phase's generation (the template owns it).
    void addCondition(Condition* condition);

    // The first two words of the generation call's parameters ("" when absent).
    void setGenerationArguments(std::string first, std::string second);
    const std::string& getFirstArgument() const { return m_sFirstArgument; }
    const std::string& getSecondArgument() const { return m_sSecondArgument; }
    void setFolder(std::string folder) { m_sFolder = std::move(folder); }
    const std::string& getFolder() const { return m_sFolder; }
    void setMicroPlacement(std::unique_ptr<GeoMicro> micro) { m_microPlacement = std::move(micro); }
    GeoMicro* getMicroPlacement() const { return m_microPlacement.get(); }

    // Links whose out phase is this one (registered by the link itself).
    void addOutLink(PhaseLink* link) { m_outLinks.push_back(link); }
    const std::vector<PhaseLink*>& getOutLinks() const { return m_outLinks; }

    // The imported block's tree (owned); true when there is one.
    bool setGroup(std::unique_ptr<PropertyNode> group);
    PropertyNode* getGroup() const { return m_group.get(); }

    // The block's texts by language code (owned); a language's file replaces
    // an earlier one. findLocalization answers the exact language only;
    // getLocalization falls back on "eng", then on the first language in
    // byte order, else null.
    void setLocalization(const std::string& language, std::unique_ptr<LocalizationFile> file);
    LocalizationFile* findLocalization(const std::string& language) const;
    LocalizationFile* getLocalization(const std::string& language) const;
    const std::map<std::string, std::unique_ptr<LocalizationFile>>& localizations() const { return m_localizations; }

    // The resolved location and its position (metres, y the height); null
    // until resolved.
    void setLocation(const LocationRecord* location, float x, float y, float z);
    const LocationRecord* getLocation() const { return m_pLocation; }
    void getLocationPosition(float& x, float& y, float& z) const;

    // Near the resolved location's x and z, else at random; stores and
    // reports the choice.
    bool chooseBlock();
    Block* getChosenBlock() const { return m_pChosenBlock; }

    int32_t enabled = 1;          // a switch sets 0 to remove the phase
    float width = 1.0f;           // the group's extent
    float length = 1.0f;
    float placementAngle = 90.0f; // degrees, as the generation reports it
    // The micro-placement's shift of the group on its location: along the
    // location area's length, then along its width (metres).
    float offsets[2] = {0.0f, 0.0f};
    int32_t reserved = 0;

private:
    std::string m_sFirstArgument;
    std::string m_sSecondArgument;
    std::string m_sBaseName;
    std::string m_sName;
    std::unique_ptr<Generation> m_generation;
    BlockSet* m_pBlockSet;
    std::string m_sFolder;
    std::vector<PhaseLink*> m_outLinks;
    std::unique_ptr<PropertyNode> m_group;
    Block* m_pChosenBlock = nullptr;
    const LocationRecord* m_pLocation = nullptr;
    float m_afLocation[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<GeoMicro> m_microPlacement;
    std::map<std::string, std::unique_ptr<LocalizationFile>> m_localizations;
};

// Kinds of PhaseLink.
enum EPhaseLinkKind : int32_t
{
    PHASE_LINK_T = 0, // "tlink"
    PHASE_LINK_O = 1, // "olink"
};

class PhaseLink
{
public:
    // Copies the gates in order and registers with the out phase.
    PhaseLink(Phase* inPhase, Phase* outPhase, const Words& inGates, const Words& outGates, int32_t kind);

    Phase* getInPhase() const { return m_pInPhase; }
    Phase* getOutPhase() const { return m_pOutPhase; }
    const std::vector<std::string>& getInGates() const { return m_inGates; }
    const std::vector<std::string>& getOutGates() const { return m_outGates; }
    int32_t getKind() const { return m_iKind; }

private:
    Phase* m_pInPhase;
    Phase* m_pOutPhase;
    std::vector<std::string> m_inGates;
    std::vector<std::string> m_outGates;
    int32_t m_iKind;
};
} // namespace MissionGeneratorSpace
