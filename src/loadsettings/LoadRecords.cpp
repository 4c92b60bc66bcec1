/*
 * Copies a receiver's settings into a packed byte image, compares two such images or two base unit
 * records, and turns each difference into a bit of the target's compareMarks. The bits are only
 * ever added, so marks from an earlier comparison stay until the caller clears them. Device model,
 * load mode and QL support decide which differences count, so that a field the device lacks raises
 * no mark.
 */
#include "loadsettings/LoadRecords.h"

#include "model/DeviceCodes.h"

#include <cstring>

namespace {

using namespace rxmark;

template <class T>
const std::uint8_t* bytesOf(const T& t)
{
    return reinterpret_cast<const std::uint8_t*>(&t);
}

} // namespace

void TakeReceiverSnapshot(ReceiverSnapshot& s, const ReceiverRecord& receiver, const ChannelRecord* ch1,
                          const ChannelRecord* ch2)
{
    // A missing channel leaves its part at zero, so two snapshots that both lack it compare as
    // equal there.
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    std::memcpy(&s.receiver, &receiver.receiverBlock, sizeof s.receiver);
    if (ch1) {
        std::memcpy(&s.ch1Status, &ch1->channelStatus, sizeof s.ch1Status);
        // Only the first three bytes of the transmitter status fit the image; the last of them is
        // the one compared for RfRemote.
        std::memcpy(s.ch1Transmitter, &ch1->transmitterStatus, 3);
    }
    if (ch2) {
        std::memcpy(&s.ch2Status, &ch2->channelStatus, sizeof s.ch2Status);
        std::memcpy(s.ch2Transmitter, &ch2->transmitterStatus, 3);
    }
}

void MarkReceiverDifferences(const ReceiverSnapshot& beforeImage, const ReceiverSnapshot& afterImage,
                             ReceiverRecord& target, int model, int loadMode, bool qlSupported)
{
    const std::uint8_t* b = bytesOf(beforeImage);
    const std::uint8_t* a = bytesOf(afterImage);
    // Offsets count from the start of the packed image: 0 to 51 lie in the receiver block and 52
    // onwards in the channel parts. A change to the layout of ReceiverSnapshot shifts every number
    // below.
    const auto differs = [&](int at, int n = 1) { return std::memcmp(b + at, a + at, std::size_t(n)) != 0; };
    std::uint8_t* m = target.compareMarks;
    const bool portableMode = loadMode == 7;
    // A portable receiver is never sent its ANT DC output and has no cell for
    // it (a settings file stores 255 there), whatever the load.
    const bool antDcCompared = !portableMode && model != kModelDezH07CK;

    if (differs(3))
        m[kUnit1] |= AntAttA;
    if (differs(4))
        m[kUnit1] |= AntAttB;
    if (differs(7))
        m[kUnit2] |= DelayAdjust;
    if (differs(8, 16))
        m[kUnit1] |= ReceiverName;
    if (differs(5) && antDcCompared)
        m[kUnit1] |= AntDcOutput;
    if (!portableMode) {
        if (differs(45) && model == kModelDezM08CK)
            m[kUnit1] |= BandBlock;
        if (differs(6) && (model == kModelDezM07C || model == kModelDezM08C))
            m[kUnit1] |= UnitBand;
        // Only the low four bits count: 0x12 against 0x32 differs by 0x20, which the mask drops,
        // so no mark is set.
        if (((a[2] ^ b[2]) & 0x0F) != 0 && (model == kModelDezM07C || model == kModelDezM08C || model == kModelDezM08CK))
            m[kUnit2] |= SyncSource;
        if (differs(47) && qlSupported)
            m[kUnit2] |= QlSensitivity;
    }
    const bool channelCodecModel = model == kModelDezM08CK || model == kModelDezH07CK;
    for (int channel = 1; channel <= 2; ++channel) {
        // The channel parts lie 47 bytes apart (52 and 99), so one set of offsets serves both. For
        // channel 2 the highest one, 98, becomes 145, the last byte of the 146-byte image.
        const int c = channel == 1 ? 0 : 47;
        std::uint8_t& m0 = m[channelByte(channel, 0)];
        // Mode 7 compares the AF output in place of the two fields checked here.
        if (!portableMode) {
            if (differs(c + 98))
                m[channelByte(channel, 2)] |= RfRemote;
            if (differs(c + 74) && model != kModelDezH07CK)
                m0 |= BalOutLevel;
        } else if (differs(c + 91)) {
            m[channelByte(channel, 1)] |= AfOutput;
        }
        if (differs(c + 90) && channelCodecModel)
            m0 |= ChBand;
        if (differs(c + 62))
            m0 |= Group;
        if (differs(c + 63, 2))
            m0 |= Channel;
        if (differs(c + 65))
            m0 |= EncryptionMode;
        if (differs(c + 89) && channelCodecModel)
            m0 |= CodecMode;
        if (differs(c + 66, 8))
            m0 |= Password;
    }
}

void MarkBaseUnitDifferences(const BaseUnitRecord& before, const BaseUnitRecord& after, BaseUnitRecord& target,
                             bool qlSupported)
{
    const BaseUnitBlock& b = before.baseUnitBlock;
    const BaseUnitBlock& a = after.baseUnitBlock;
    // The marks are gathered in a local copy that starts from the existing ones and is written
    // back once at the end.
    std::uint16_t marks = target.compareMarks;
    const auto mark = [&](bool differs, std::uint16_t bit) {
        if (differs)
            marks = std::uint16_t(marks | bit);
    };
    mark(a.antAttA != b.antAttA, zqmark::AntAttA);
    mark(a.antAttB != b.antAttB, zqmark::AntAttB);
    mark(a.antDcOutput != b.antDcOutput, zqmark::AntDcOutput);
    mark(a.analogOutLevel != b.analogOutLevel, zqmark::AnalogOutLevel);
    mark(a.aesEbuLevel != b.aesEbuLevel, zqmark::AesEbuLevel);
    // As for receivers, only the low four bits of the sync source are compared.
    mark(((a.syncSource ^ b.syncSource) & 0x0F) != 0, zqmark::SyncSource);
    mark(a.phonesOutput != b.phonesOutput, zqmark::PhonesOutput);
    mark(std::memcmp(a.name, b.name, sizeof a.name) != 0, zqmark::Name);
    mark(std::memcmp(a.alertFunctions, b.alertFunctions, sizeof a.alertFunctions) != 0, zqmark::AlertFunction);
    // Without QL support a difference in this field is ignored, whatever the two records hold.
    mark(qlSupported && a.qlAlertSensitivity != b.qlAlertSensitivity, zqmark::QlSensitivity);
    target.compareMarks = marks;
}

bool HasSettingMarks(const ReceiverRecord& receiver)
{
    return hasSettingMarkOnACell(receiver);
}
