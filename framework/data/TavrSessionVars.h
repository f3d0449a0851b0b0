#pragma once
// The session variables every ERP connection carries: working period, user,
// company and sub-unit header data for printed documents, representative
// data and the context codes of the work-management screens.
#include <QString>
#include <QStringList>

struct TVariabileSesiune {
    bool Initializat = false;
    int AnLucru = 0, LunaLucru = 0;
    int AnInitial = 0, LunaInitiala = 0;
    qint64 Old_g_Subunitate = 0, Old_g_FirmaCurenta = 0, Old_FirmaBanci = 0;
    qint64 g_UserID = 0, g_Subunitate = 0, g_FirmaCurenta = 0;
    QString g_NumeUsr, g_sUser, g_denSubunitate, g_DenFirmaPresc;
    QString SysAdmin, SysAdresaEmail, SysNumeFirma, SysCodFiscal, SysNrRegCom, SysUserMail;
    QString SysContBancaTrez, SysDenBancaTrez, SysBancaTrez, SysCodSwiftTrez;
    QString SysContBanca, SysDenBanca, SysBanca, SysCodSwift;
    QString SysContBanca2, SysDenBanca2, SysBanca2, SysCodSwift2;
    QString SysContBanca3, SysDenBanca3, SysBanca3, SysCodSwift3;
    QString SysIDFirma, SysAdresa, SysOras, SysJudet, SysTara, SysCapitalSocial, SysCodPostal, SysTelefon1,
        SysTelefon2, SysFax, SysAdresaWeb;
    QString caleSalvareLocala, ExtSalvareLocala;
    QString SysNumeFirmaH, SysCodFiscalH, SysNrRegComH, SysGLNH, SysAdresaEmailH, SysSubNumePrescH, SysAdresaH,
        SysOrasH, SysJudetH, SysTaraH, SysTelefon1H;
    QString SysContBancaH, SysContBancaHTrez, SysDenBancaH, SysDenBancaHTrez, SysCodSwiftH, SysCodSwiftHTrez;
    bool SysSTATCOMUNITARH = false, SysSubunitEFact = false;
    qint64 SysTipReprezentant = 0, SysCodReprezentant = 0;
    bool Reprez_Virgin = false;
    QString Reprez_NumeFirma, Reprez_eMail, Reprez_CodFiscal, Reprez_RegCom, Reprez_SIRUTA, Reprez_Adresa,
        Reprez_DEN_LOCALIT, Reprez_Den_Judet, Reprez_Den_Tara, Reprez_CodPostal;
    QString ZQ_Proiect, ZQ_Beneficiar, ZQ_Domeniu, ZQ_Tip, ZQ_Executant, ZQ_Problema;
    double ZQ_Termen = 0;
    qint64 ZQ_AGENDA = 0, ZQ_Part = 0, ZQ_Contact = 0, ZQ_Pers = 0, ZQ_Subunit = 0, ZQ_Gest = 0, ZQ_CodDoc = 0,
        ZQ_TipDoc = 0;
    // Free context parameters; the list belongs to the connection.
    QStringList* ZQ_Params = nullptr;
};

// Copies the company part of Source (user, company, header and bank data)
// into Target and leaves the working period, SWIFT codes, postal code,
// sub-unit, representative and context values as they are.
void CloneVariabileSesiune(TVariabileSesiune& target, const TVariabileSesiune& source);

// A postal code shorter than six characters is left-padded with "0".
QString PadPostalCode(const QString& code);
// The town as printed: Bucharest with a sector becomes "BUCURESTI SECTOR n".
QString TownWithSector(const QString& town, const QString& sector);
