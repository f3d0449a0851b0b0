/*
 * Holds three stateless helpers for session header data: one copies fields between two variable
 * sets, the others format a postal code and a town name.
 */
#include "framework/data/TavrSessionVars.h"

// Fields are assigned one by one because copying the whole struct would also take the ZQ_Params
// pointer and leave the target using another connection's list.
void CloneVariabileSesiune(TVariabileSesiune& t, const TVariabileSesiune& s)
{
    t.g_UserID = s.g_UserID;
    t.g_sUser = s.g_sUser;
    t.g_Subunitate = s.g_Subunitate;
    t.g_FirmaCurenta = s.g_FirmaCurenta;
    t.g_DenFirmaPresc = s.g_DenFirmaPresc;
    t.SysNumeFirma = s.SysNumeFirma;
    t.SysCodFiscal = s.SysCodFiscal;
    t.SysNrRegCom = s.SysNrRegCom;
    t.SysAdresa = s.SysAdresa;
    t.SysOras = s.SysOras;
    t.SysJudet = s.SysJudet;
    t.SysTara = s.SysTara;
    t.SysIDFirma = s.SysIDFirma;
    t.SysAdmin = s.SysAdmin;
    t.SysAdresaEmail = s.SysAdresaEmail;
    t.SysCapitalSocial = s.SysCapitalSocial;
    t.SysTelefon1 = s.SysTelefon1;
    t.SysTelefon2 = s.SysTelefon2;
    t.SysFax = s.SysFax;
    t.SysContBancaTrez = s.SysContBancaTrez;
    t.SysDenBancaTrez = s.SysDenBancaTrez;
    t.SysBancaTrez = s.SysBancaTrez;
    t.SysContBanca = s.SysContBanca;
    t.SysDenBanca = s.SysDenBanca;
    t.SysBanca = s.SysBanca;
    t.SysContBanca2 = s.SysContBanca2;
    t.SysDenBanca2 = s.SysDenBanca2;
    t.SysBanca2 = s.SysBanca2;
    t.SysContBanca3 = s.SysContBanca3;
    t.SysDenBanca3 = s.SysDenBanca3;
    t.SysBanca3 = s.SysBanca3;
    t.SysUserMail = s.SysUserMail;
    t.SysAdresaWeb = s.SysAdresaWeb;
}

QString PadPostalCode(const QString& code)
{
    // Empty stays empty instead of becoming "000000"; "12345" gives "012345".
    return code.isEmpty() ? code : code.rightJustified(6, QLatin1Char('0'));
}

QString TownWithSector(const QString& town, const QString& sector)
{
    // Trimming and upper-casing serve the comparison alone: "Bucuresti " with sector "3" gives
    // "BUCURESTI SECTOR 3".
    if (!sector.isEmpty() && town.trimmed().toUpper() == QLatin1String("BUCURESTI"))
        return QStringLiteral("BUCURESTI SECTOR ") + sector;
    return town;
}
