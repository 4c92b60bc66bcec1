/*
 * Gives tests a data manager holding known receivers and turns its records into the bytes of
 * single-device files, in memory or on disk. SetUp clears the process-wide address table and load
 * globals, so what an earlier test left there cannot leak in. filledReceiver registers a receiver
 * through addReceiver and fills it and its two channels; written then looks it up by the same
 * address and serialises it, and writeFile puts such bytes under dir for code that needs a path.
 * The references handed out point into data, so an edit made through them shows in the next call
 * of written.
 */
#pragma once
// Single-device files written from a data manager whose receiver has every
// field filled, for the tests of the files and of their openers.
#include "common/RecordingModelHost.h"
#include "files/SingleSettingFile.h"
#include "loadsettings/LoadSettings.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>

namespace singlefile {

inline constexpr std::uint8_t kVersion[4] = {4, 51, 3, 9};

// Addresses are held in network byte order: ip(0x0A000001) lies in memory as 0A 00 00 01, the
// order in which the files store it.
inline std::uint32_t ip(std::uint32_t hostOrder) { return htonl(hostOrder); }
inline std::int32_t int32At(const QByteArray& b, qint64 at)
{
    // Copied rather than cast, because an offset into the array need not be aligned for an int.
    // The result is in the host's byte order.
    std::int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
inline std::uint8_t at(const QByteArray& b, qint64 i) { return std::uint8_t(b.at(i)); }

class SingleSettingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setDocumentsFolderOverride(dir.filePath(QStringLiteral("docs")));
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_loadTargetAddress = 0;
        std::memset(g_openedFileVersion, 0, 4);
    }
    void TearDown() override
    {
        // The override points into dir, whose folder is deleted with the fixture, so it must not
        // be left in place for the next test.
        platform::setDocumentsFolderOverride(QString());
        ClearDeviceAddresses();
    }

    ReceiverRecord& addReceiver(std::uint32_t address, std::uint8_t model)
    {
        ReceiverRecord* r = data.RegisterReceiver(ip(address), g_nextChannelId);
        EXPECT_NE(r, nullptr);
        r->modelCode = model;
        r->destinationCode = 7;
        AddDeviceAddress(kAddressReceiver, ip(address));
        return *r;
    }
    ChannelRecord& channel(const ReceiverRecord& r, int k) { return *data.Devices().FindChannel(r.channelIds[k]); }

    // A model-4 receiver whose every field holds something to see.
    ReceiverRecord& filledReceiver(std::uint8_t model = kModelDezM08CK)
    {
        ReceiverRecord& r = addReceiver(0x0A000001, model);
        ReceiverBlock& b = r.receiverBlock;
        std::strcpy(b.name, "Stage");
        b.syncSource = 2;
        b.antAttA = 1;
        b.antAttB = 2;
        b.antDcOutput = 1;
        b.band = 9;
        b.delayAdjust = 1;
        for (int i = 0; i < 8; ++i)
            b.alertFunctions[i] = std::uint8_t(i & 1);
        b.bandBlock = 3;
        b.qlAlertSensitivity = 1;
        for (int k = 0; k < 2; ++k) {
            ChannelRecord& c = channel(r, k);
            c.channelStatus.group = std::uint8_t(3 + k);
            // 0x0102 and 0x0103 have unequal high and low bytes, so swapped bytes would show, and
            // adding k tells the two channels apart.
            c.channelStatus.channelNumber = std::uint16_t(0x0102 + k);
            c.channelStatus.encryptionMode = 2;
            std::memcpy(c.channelStatus.encryptionPassword, "Secret12", 8);
            c.channelStatus.balOutLevel = 1;
            c.channelStatus.unbalOutAtt = 5;
            c.channelStatus.groundLift = 1;
            c.channelStatus.codecMode = 2;
            c.channelStatus.band = std::uint8_t(20 + k);
            c.channelStatus.afOutput = 0;
            c.transmitterStatus.rfRemoteState = 1;
            std::strcpy(c.transmitterSettings.transmitterName, "Vocal");
            c.transmitterSettings.rfPower = 0x4C32; // bits 10-11 set on purpose
            c.transmitterSettings.inputLevel = 0x2F;
            c.transmitterSettings.phantomSwitch = 0x2E;
            c.transmitterSettings.att = 0xF6;
            c.transmitterSettings.lcf = 16;
            c.transmitterSettings.switches = 0xF5;
            c.transmitterSettings.status5[0] = 7;
            c.transmitterSettings.status5[1] = 8;
            c.transmitterSettings.transmitterModel = 7;
            c.transmitterSettings.powerSave = 3;
            c.transmitterType.band = 0x44;
            c.transmitterType.rfPowerCount = 2;
            c.transmitterType.rfPowerEntries = {0x1001, 0x2032};
            c.transmitterType.lcfCount = 2;
            c.transmitterType.lcfEntries = {16, 30};
            c.transmitterType.attStep = 2;
            c.transmitterType.phantom = 1;
        }
        return r;
    }

    QByteArray written(SingleFileKind kind, std::uint32_t address, bool defaults = false, int selector = 0)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Stays false unless a writer runs and succeeds. The arguments defaults and selector reach
        // the transmitter writer and have no effect on the other two kinds.
        bool ok = false;
        switch (kind) {
        case SingleFileKind::Receiver: ok = WriteSingleReceiverFile(buffer, data, address, kVersion); break;
        case SingleFileKind::BaseUnit: ok = WriteSingleBaseUnitFile(buffer, data, address, kVersion); break;
        case SingleFileKind::Transmitter:
            ok = WriteSingleTransmitterFile(buffer, data, address, selector, defaults, kVersion);
            break;
        }
        EXPECT_TRUE(ok);
        return buffer.data();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Leaving the function destroys f, which closes it and flushes the bytes before the caller
        // opens the path.
        return path;
    }

    QTemporaryDir dir;
    // Must stay above data, which is constructed from it: members are initialised in the order of
    // their declaration.
    RecordingModelHost host;
    CDataManager data{host};
};

} // namespace singlefile
