/*
 * Holds constant data and no functions: an array in which an entry's position is its parameter
 * number. Each entry pairs a caption with a default, and both are UTF-16 texts. Defaults are text
 * whatever they stand for, be it a number such as "20", a date such as "2000-01-01" or a list
 * split by semicolons, so code that reads a parameter has to convert it. The numbers in the
 * trailing comments only help the reader and are not checked by the compiler.
 */
#include "foundation/data/system_parameters.h"

// The built-in table of program parameters 0 to 344: the caption written
// into PAR_NAZWA when a parameter's row is created, and the value a
// parameter has while it has no row. Entry 0 is the cache's load marker.
// Parameter 222 (the accounting export folder) has the screen folder as its
// default, and parameter 68 (the backup folder) its folder ARCHIWUM, set
// where the cache is filled.

namespace tmr {

// Order is the rule to keep: an entry inserted before 37 would move the default "20" to parameter
// 38 and shift all later ones. Entries with an empty caption, such as 99 and 175, hold their
// number's place and cannot be removed. New entries go at the end, together with a higher
// SystemParameterCount; too many entries fail to compile, but too few compile and leave the last
// ones without their texts. In semicolon lists the position carries the meaning: the caption of 64
// names three fields and its default "0;0;0" has a value for each.
const BuiltInParameter builtInParameters[SystemParameterCount] = {
    {u"Czy Tablica jest załadowana", u""}, // 0
    {u"Czy podstawiać KON_ID do KON_KONTO automatycznie ?", u""}, // 1
    {u"Dostępne katalogi w Katalogu Towarów i Usług", u"MPTIR"}, // 2
    {u"Domyślny katalog dla Sprzedaży", u"P"}, // 3
    {u"Domyślny katalog dla Zakupów", u"M"}, // 4
    {u"Przelewy - drukowanie krzyżyków", u""}, // 5
    {u"Przelewy - drukowanie gwiazdek przy kwocie", u""}, // 6
    {u"Przelewy - drukowanie daty", u""}, // 7
    {u"Przelewy - Naliczenie i wydruk opłaty bankowej", u""}, // 8
    {u"Przelewy - wielkość opłaty bankowej", u""}, // 9
    {u"Przelewy - minimalna wielkość opłaty bankowej", u""}, // 10
    {u"Faktura - Czy podpisy na fakturze", u""}, // 11
    {u"Faktura - Czy podpisy na korekcie faktury", u""}, // 12
    {u"Dorvant - tryb potwierdzenia transakcji", u"0"}, // 13
    {u"Dorvant - wydruk potwierdzenia transakcji", u""}, // 14
    {u"Kontroler", u""}, // 15
    {u"Jednostka bilansu głównego", u""}, // 16
    {u"Rodzaj zakładu", u""}, // 17
    {u"Koszty zakupu [%]", u""}, // 18
    {u"Koszty wydziałowe - stawka 1 rbh [zł]", u""}, // 19
    {u"Domyślny katalog dla produkcji", u"M"}, // 20
    {u"Produkcja poziom kontroli [K,R,P,D]", u"D"}, // 21
    {u"Stawka za godzinę 1rbh [zł]", u""}, // 22
    {u"Katalog eksportu deklaracji ZUS", u""}, // 23
    {u"Termin składania deklaracji ZSU 1,2,3,4,5", u""}, // 24
    {u"% wynagrodzenia z tyt. terminowego opłacania PIT4", u""}, // 25
    {u"FENTRA - Czy uproszczone podpisy", u""}, // 26
    {u"Dorvant - Plik wymiany", u""}, // 27
    {u"Data blokady operacji", u"2000-01-01"}, // 28
    {u"Analiza sprzedaży - Ekran", u""}, // 29
    {u"Analiza sprzedaży - Koszty analitycznie", u""}, // 30
    {u"Analiza sprzedaży - Marża 0", u""}, // 31
    {u"Analiza sprzedaży - Marża I", u""}, // 32
    {u"Analiza sprzedaży - Marża II", u""}, // 33
    {u"Analiza sprzedaży - Marża III", u""}, // 34
    {u"zlSERWIS", u""}, // 35
    {u"KALMO - Śledzenie płatności", u""}, // 36
    {u"KALMO - % narzutu do ceny zakupu", u"20"}, // 37
    {u"Czy wyświetlać podpowiedź na ekranie", u"1"}, // 38
    {u"FENTRA -  Dostępne składowe specyfikacji", u"MPRNI"}, // 39
    {u"KATALOG Kontrahentów", u""}, // 40
    {u"KATALOG Materiały", u"[OZN][(99999)NUMER]"}, // 41
    {u"KATALOG Produkty", u"[OZN][(99999)NUMER]"}, // 42
    {u"KATALOG Towary", u"[OZN][(99999)NUMER]"}, // 43
    {u"KATALOG Inne", u"[OZN][(99999)NUMER]"}, // 44
    {u"KATALOG Robocizna", u"[OZN][(99999)NUMER]"}, // 45
    {u"KATALOG Narzędzia", u"[OZN][(99999)NUMER]"}, // 46
    {u"Fundusz elektronarzędzi", u""}, // 47
    {u"TMR - Początek godzin nocnych", u"21"}, // 48
    {u"TMR - Koniec godzin nocnych", u"7"}, // 49
    {u"VIRTA - Karta zmian - opis działów", u""}, // 50
    {u"TMR - Sposób rozliczania godzin nadliczbowych", u"0"}, // 51
    {u"RCP - Strefa przyjścia przed", u"59"}, // 52
    {u"RCP - Strefa przyjścia po ", u"59"}, // 53
    {u"RCP - Strefa wyjścia przed", u"59"}, // 54
    {u"RCP - Strefa wyjścia po ", u"59"}, // 55
    {u"Terminal", u""}, // 56
    {u"Terminal - plik wymiany", u"import.txt"}, // 57
    {u"Automatyczne generowanie dekretu przy zatwierdzeniu", u""}, // 58
    {u"Automatyczne zatwierdzenie dekretu i rozrachunku", u""}, // 59
    {u"Archiwowania dokonano :", u""}, // 60
    {u"Co ile dni archiwować :", u"7"}, // 61
    {u"KATALOG Towarów - edycja na skorowidzu :", u""}, // 62
    {u"KATALOG Kontrahentów  - edycja na skorowidzu :", u""}, // 63
    {u"Auto.wydruk koperty;Margines górny;Margines dolny", u"0;0;0"}, // 64
    {u"KATALOG Kontrahentów  - Data aktualizacji stanu rozl.", u""}, // 65
    {u"RCP - czy modół występuje", u"0"}, // 66
    {u"Parametry serwera FTP", u""}, // 67
    {u"Domyślny katalog dla ARCHIWOWANIA", u""}, // 68
    {u"Katalog tymczasowy programu", u""}, // 69
    {u"TMR - czy modół występuje", u"0"}, // 70
    {u"RCP - Kontrola wejścia", u"2"}, // 71
    {u"Płace - Sposob rozliczenia godzin do podstawy urlopu", u"0"}, // 72
    {u"KATALOG Towarów - Stan >0; Sprzedaż, Zakupy", u""}, // 73
    {u"TMR - Generowanie harmonogramu na podstawie", u"1"}, // 74
    {u"KPiR - Rodzaj importu sprzedaży", u""}, // 75
    {u"KPiR - Rodzaj importu zakupy", u""}, // 76
    {u"TRIMO - Nazwa usługi na fakturze sprzedaży", u"Usługa transportowa"}, // 77
    {u"TRIMO - Nazwa usługi na zbiorczej fakturze sprzedaży", u"Usługa transportowa"}, // 78
    {u"FENTRA - Czy I jest operacją", u""}, // 79
    {u"Kontrola jakości - Specjalista", u""}, // 80
    {u"Kontrola jakości - Kontakt", u""}, // 81
    {u"Kontrola jakości - Zespół interdyscyplinarny 1", u""}, // 82
    {u"Kontrola jakości - Zespół interdyscyplinarny 2", u""}, // 83
    {u"Kontrola jakości - Zespół interdyscyplinarny 3", u""}, // 84
    {u"Kontrola jakości - Zespół interdyscyplinarny 4", u""}, // 85
    {u"Produkcja - Domyślny rodzaj operacji", u"X"}, // 86
    {u"CZYTNIK - Automatyczne zatwierdzenie operacji", u""}, // 87
    {u"CZYTNIK - ID_Przewodnik Z ID_Operacji:", u""}, // 88
    {u"Kontrola jakości - Ciężar właściwy", u""}, // 89
    {u"TMR - Czy łączność przez ftp", u"0"}, // 90
    {u"Proste rozliczenie produkcji w KALMO", u""}, // 91
    {u"Pokazanie specyfikacji materiałowej w KALMO", u""}, // 92
    {u"Kontrola ilości przy zatwierdzeniu operacji", u""}, // 93
    {u"Aktualizuj pole UWAGI na zamówieniu w produkcji", u""}, // 94
    {u"Domyślny Katalog składowania plików", u""}, // 95
    {u"Możliwa zmiana pola \"Dokument dostawy\" w proukcji", u"1"}, // 96
    {u"Pytanie o wersję językową wydruku.", u"0"}, // 97
    {u"Dostęp do wielu firm.", u""}, // 98
    {u"", u""}, // 99
    {u"Automatyczne archiwizowanie zamówień", u""}, // 100
    {u"Podgląd Kontraheta na skorowidzu Katalogu Towarów", u""}, // 101
    {u"Podgląd pozycji na skorowidzu dokumentów magazynowych", u""}, // 102
    {u"Automatyczne nadanie konta dla pracownika", u"1"}, // 103
    {u"Edycja na skorowidzu Katalogu Pracowników", u"0"}, // 104
    {u"Środki trwałe - Amortyzacja 1", u""}, // 105
    {u"Środki trwałe - Amortyzacja 2", u""}, // 106
    {u"Środki trwałe - Amortyzacja 3", u""}, // 107
    {u"Maska numertora na Katalogu Pracowników", u"99999"}, // 108
    {u"Wypożyczalnia sprzętu - czytnik+analiza", u"0;0;0"}, // 109
    {u"KATALOG Kontrahentów - Formatka MINI", u""}, // 110
    {u"Traktuj ilość na 1 operacji jako ilość Matriału :", u""}, // 111
    {u"Etykieta pliku eksportu systemu elixir", u"elixir.txt"}, // 112
    {u"TMR - Godziny przerwy", u""}, // 113
    {u"FENTRA - Kolory na skorowidzu zleceń zatw;prod;kon", u"65280;33023;16776960;0;"}, // 114
    {u"Maska numertora na Katalogu Kontrahentów", u"99999"}, // 115
    {u"NUMER CERTYFIKATU JAKOSCI", u""}, // 116
    {u"CZYTNIK/Produkcja - Czy naliczyć TPZ", u""}, // 117
    {u"Produkcja - Czy dostepne archiwum bazy", u""}, // 118
    {u"WALUTA - Automatyczne pobranie kursów", u"0"}, // 119
    {u"Okres zamkniety FENTRA", u"2000-01-01"}, // 120
    {u"Okres zamkniety OBLIVA", u"2000-01-01"}, // 121
    {u"LUNEX - Wyduk klaendarza", u"0;0;0;0;0;-0;0;0;0;"}, // 122
    {u"CZYTNIK - Pełna kontrola ilości sztuk", u""}, // 123
    {u"MAGAZYN - Inwentaryzacja - tolerancja ceny w [%]", u""}, // 124
    {u"KP / KW - pozycje na dokumencie", u""}, // 125
    {u"FENTRA -  Przenoszenie opisu z katalogu do dok.", u"MPRNI"}, // 126
    {u"TRIMO - Parametry wydruku zlecenia transportowego", u"00"}, // 127
    {u"CZYTANIE KARTY - Numer portu COM", u""}, // 128
    {u"FENTRA - Opis dodatkowej stawki", u""}, // 129
    {u"ID rejestru zamowien wewnętrzych", u""}, // 130
    {u"Serwer poczty wychodzącej", u""}, // 131
    {u"Serwer poczty przychodzącej", u""}, // 132
    {u"LUNEX - osobna faktura dla terminu", u""}, // 133
    {u"LUNEX - Dodatkowe kolumny mnożnika", u"Ilość wg jm.;Miesięcy;"}, // 134
    {u"Komunikacja - Spsób przsyłania danych", u""}, // 135
    {u"Komunikacja - Nazwa Wejściowa", u"import"}, // 136
    {u"Komunikacja - Nazwa Wyjsciowa", u"export"}, // 137
    {u"Komunikacja - Sposób synchronizacji kat. kontrahentów", u""}, // 138
    {u"Dostępny okres księgowania na pozycji dekretu", u""}, // 139
    {u"Dostępny podgląd na miejsce w magazynie", u""}, // 140
    {u"Produkcja - Śledzenie zmian w dokumentacji", u""}, // 141
    {u"PRACWNIK - Czy automatyczne dodanie kodu EAN", u"1"}, // 142
    {u"TOWAR - Automatyczne ustalenie ceny", u"0;20;20;0;10;0.01;10;100;0.1;100;1000;1;1000;;10;;;;"}, // 143
    {u"Komunikacja - serwer SQL", u""}, // 144
    {u"Ilość miejsc po przecinku dla ceny", u"2"}, // 145
    {u"Dokumentowanie wysyłki", u""}, // 146
    {u"Dokumentowanie przyjęcia", u""}, // 147
    {u"6;12;1;", u""}, // 148
    {u"Wyświetlanie okienek równolegle", u""}, // 149
    {u"Kontrola księgowania 4/5 na dekrecie", u""}, // 150
    {u"Rozliczenie VAT w tabelce pod fakturą", u""}, // 151
    {u"Podział magazynu na towary UE i pozostałe", u""}, // 152
    {u"Nadzorowane załączniki", u"0"}, // 153
    {u"Produkcja - praca bez rozdzielni", u"0"}, // 154
    {u"Zastąpione przez 92", u""}, // 155
    {u"SPEC_VIRTA - Kto podpisuje", u""}, // 156
    {u"Eksport COMARCH BAZA_ZRD;BAZADOC", u""}, // 157
    {u"Zakres numerów listów przewozowych", u""}, // 158
    {u"Tylko podgląd rozrachunków", u""}, // 159
    {u"KAT.KONTRAHENTOW - jeden adres dla wielu kontrahentów", u""}, // 160
    {u"KAT.KONTRAHENTOW - parametry domyślne", u"111111"}, // 161
    {u"Kalkulacja ceny", u""}, // 162
    {u"Parametry eksportu Symfonia", u""}, // 163
    {u"Pomiń operacje i materiały \"kolorowe\"", u""}, // 164
    {u"Sprawdź cenę dla Miejsca dostawy", u""}, // 165
    {u"Numer aktualizacji TRIMO", u""}, // 166
    {u"TRIMO - połącz pozycje na fakturze jeżeli zgodna trasa i cena", u""}, // 167
    {u"TRIMO - automatyczna zmiana statusu zlecenia", u""}, // 168
    {u"TRIMO - Kontrola Należności przy wystawieniu zamówienia", u""}, // 169
    {u"Księgowanie wg cech jakościowych", u""}, // 170
    {u"Ustalenie ceny zakuu jako średniej z ilości dostaw", u""}, // 171
    {u"Kontrola jakości - Plik suwmiarka", u""}, // 172
    {u"Wypożyczalnia - Ilość dni wypożyczenia", u""}, // 173
    {u"Produkcja - Współpraca z ERP zewnętrznym", u""}, // 174
    {u"", u""}, // 175
    {u"Wydruk etykiety", u""}, // 176
    {u"Wypożyczalnia sprzętu - Rodzaj ceny NETTO/BRUTTO", u"B"}, // 177
    {u"Produkcja - Podział zlecenia na przewodniki", u""}, // 178
    {u"Produkcja - Sposób wyliczenia zaawansowania", u""}, // 179
    {u"Komunikacja - serwer SMS", u""}, // 180
    {u"Dorvant - wybór rzeczy do wypożyczenia czytnikiem", u""}, // 181
    {u"Ustalenie kont Przychód", u""}, // 182
    {u"Ustalenie kont Koszty", u""}, // 183
    {u"Parametry wezwania do zapłaty", u""}, // 184
    {u"Sposób eksportu danych do banku", u""}, // 185
    {u"Parametry eksportu Subiekt", u""}, // 186
    {u"Koszty ogólne - klkulacja BREDMOR", u""}, // 187
    {u"Planowany zysk - klkulacja BREDMOR", u""}, // 188
    {u"Data zakończenia umowy", u""}, // 189
    {u"Sumowanie wartości zleceń transportowych", u""}, // 190
    {u"Wstaw za i roz(ładunek)/samochód do główki faktury", u""}, // 191
    {u"Konta dla KR", u""}, // 192
    {u"Konta dla KW", u""}, // 193
    {u"Konta dla KO", u""}, // 194
    {u"Konta dla KS", u""}, // 195
    {u"Drukarka etykiet", u""}, // 196
    {u"Ilość dni badanie okresowe", u""}, // 197
    {u"Ilość dni choroby - badanie kontrolne", u""}, // 198
    {u"parametry premii", u""}, // 199
    {u"Drukarka etykiet adresowych", u""}, // 200
    {u"Ustalenie ceny i upustów na każdym dokumencie odnowa", u""}, // 201
    {u"Weekendówka - kto wystawia", u""}, // 202
    {u"Blokada odtwierdzenia gdy rozrachunek", u""}, // 203
    {u"Dorvant obsługa Prac. i Kontrah.", u"3"}, // 204
    {u"Blokada kopiowania danych z systemu", u"0"}, // 205
    {u"Łączenie przesyłek w dzienniku nadawczym", u""}, // 206
    {u"Pokazywanie na KP dokumentu ZS i Proforma", u""}, // 207
    {u"Wskaźniki - łączenie danych ze wszystkich firm", u""}, // 208
    {u"Potwierdzenie zlecenia przez działy", u"0"}, // 209
    {u"Okres i data ostatniego przeliczenia planu", u""}, // 210
    {u"Czy aktywna opcja podpowiedzi", u""}, // 211
    {u"Numer paczki przelewów", u""}, // 212
    {u"Pole \"Przewoźnik\" na zleceniu spedycyjnym", u""}, // 213
    {u"Kopiuj wraz ze zleceniem transportowym", u""}, // 214
    {u"Produkcja - Uwagi technologa", u""}, // 215
    {u"Dodanie przelicznika waluty na pozycji dokumentu :", u""}, // 216
    {u"Zlecenie transportowe - pozycje rozliczeniowe :", u""}, // 217
    {u"Data i osoba przeliczajaca PLAN", u""}, // 218
    {u"Rózne aktualizacje", u""}, // 219
    {u"% realizacji dla zleceń do zamknięcia", u""}, // 220
    {u"Zlecenie Wejściowe / Wyjściowe 1:1", u""}, // 221
    {u"Nazwa katalogu do eksportu pdf - Księgowość", u""}, // 222
    {u"Możliwość powołania reprezentanta grupy", u""}, // 223
    {u"Przenoszenie Uwag miedzy dokumentami handlowymi", u""}, // 224
    {u"Blokada dekretów tworzonych automatycznie", u""}, // 225
    {u"Katalog eksportu deklaracji PIT", u""}, // 226
    {u"System rezerwacji pod zlecenia handlowe", u""}, // 227
    {u"TRIMO zakładka \"Koszty transportu\"", u""}, // 228
    {u"TRIMO waluta na zakładce \"Koszty transportu\"", u"PLN"}, // 229
    {u"Ręczne potwierdzenie pobrania materiału", u""}, // 230
    {u"Katalog składowania plików PDF RW", u""}, // 231
    {u"Katalog składowania plików PDF PW", u""}, // 232
    {u"Godziny wysyłki SMS", u""}, // 233
    {u"Ręczne potwierdzenie wykonania operacji", u""}, // 234
    {u"Wymagane podanie zlecenia przy wypożyczeniu", u""}, // 235
    {u"Ilość dni dla kontroli daty w kat. pracowników", u"10"}, // 236
    {u"Sposób rozliczenia dni urlopu", u"0"}, // 237
    {u"", u""}, // 238
    {u"Produkcja - podswietlenie zleceń zaplaconych", u""}, // 239
    {u"Księgowość - program zewnętrzny", u""}, // 240
    {u"TRIMO - jm usługi transportowej", u"fracht"}, // 241
    {u"Eksport do programu zewnętrznego - ilość elementów", u""}, // 242
    {u"Automatyczne wyliczenie daty rozpoczęcia zlecenia", u"0;6;"}, // 243
    {u"Kat. materiałów - wyliczenie wagi", u""}, // 244
    {u"Płace - Składniki stałe wynagrodzenia", u";;;;;;"}, // 245
    {u"TRIMO - Funnkcja automatycznego przenumerowania trasy", u""}, // 246
    {u"TRIMO - Karta Drogowa - wynagrodzenie spedytora", u""}, // 247
    {u"Blokada domyślnego układu ekranu", u"0"}, // 248
    {u"Termin płatnosci z dokumentu na eksporcie przelewów do banku", u""}, // 249
    {u"Płace - Naliczenie chorobowego wg średniej urlopowej", u"0"}, // 250
    {u"Płace - Naliczenie urlopu bez składowej stałej", u"0"}, // 251
    {u"Produkcja - Przenoszenie oznaczenia planem na zlecenia podrzędne", u""}, // 252
    {u"pusty", u""}, // 253
    {u"Aktualizuj cenę zkupu", u""}, // 254
    {u"Parametry przekazu do banku", u"/EXP/;;A60;"}, // 255
    {u"Blokada Kontrahenta zaraz po wpisaniu", u""}, // 256
    {u"Aktualizacja pola zapłata na podstawie rozrachunków księgowych.", u""}, // 257
    {u"Uprawnienia do programu klienta 1", u""}, // 258
    {u"Uprawnienia do programu klienta 2", u""}, // 259
    {u"Uprawnienia do programu klienta 3", u""}, // 260
    {u"Uprawnienia do programu klienta 4", u""}, // 261
    {u"Uprawnienia do programu klienta 5", u""}, // 262
    {u"Uprawnienia do programu klienta 6", u""}, // 263
    {u"Uprawnienia do programu klienta 7", u""}, // 264
    {u"Uprawnienia do programu klienta 8", u""}, // 265
    {u"Uprawnienia do programu klienta 9", u""}, // 266
    {u"Uprawnienia do programu klienta 10", u""}, // 267
    {u"Zmiana ceny towaru dla kontrahenta w czasie", u""}, // 268
    {u"Załącznik zawsze z nazwą", u"0"}, // 269
    {u"TRIMO - Karta Drogowa - wiele samochodów", u""}, // 270
    {u"TRIMO - Karta Drogowa - Kurs rozliczeniowy", u""}, // 271
    {u"TRIMO - Domyślny rodzaj ładunku", u""}, // 272
    {u"TRIMO - Domyślna data załadunku", u"brak"}, // 273
    {u"TRIMO - bloki do kopiowania", u";ZM;ZC;RM;RC;RL;WF;ZLEC;TRASA;KONT;TZ;DP;UF;UWAGI;"}, // 274
    {u"TRIMO - pola do weryfikacji przed wysłaniem faktury", u""}, // 275
    {u"Kodowanie załączników", u"0"}, // 276
    {u"Wypożyczalnia - Automatyczne zatwierdzenia", u"000"}, // 277
    {u"ZAŁĄCZNIKI - Cały link w widoku", u"0"}, // 278
    {u"ZAŁĄCZNIKI - załącznik w bazie", u"0"}, // 279
    {u"Nazwa pola KJ", u"Cechy jakościowe"}, // 280
    {u"Ilość dni wyprzedzenia terminu dla zleceń produkcyjnych", u""}, // 281
    {u"Zgar", u""}, // 282
    {u"Produkcja - ustawienia okna", u"63;3;0;"}, // 283
    {u"Produkcja - Kontrola terminu zlecenia", u""}, // 284
    {u"Wypożyczalnia - Kwota do kolorowania kartotek", u""}, // 285
    {u"TOW_KON - Automatyczne wiązanie przy zatw. faktury", u""}, // 286
    {u"TRIMO - Blokada kasowania zlecenia gdy są dokumenty", u""}, // 287
    {u"MAGAZYN - Ilość > 0", u""}, // 288
    {u"Jedna elaracja VAT", u""}, // 289
    {u"Podgląd załączników z Kartoteki na dokumentach", u""}, // 290
    {u"Ilość dni przy zmianie hasła", u"120"}, // 291
    {u"", u""}, // 292
    {u"TRIMO - Kontrola okresu Karty Drogowej i Zlecenia", u""}, // 293
    {u"Blokada przypisania Kontrahenta do dokumentu", u""}, // 294
    {u"Oznacz operacje poprzednie jako zrealizowane przy Zatwierdzeniu", u""}, // 295
    {u"Ilość dni przypomnienie o płatności", u"7;1;90;"}, // 296
    {u"Automatyczne zakładanie kartoteki w Kat. Towarów", u""}, // 297
    {u"Nazwa towaru na zbiorczym CRM:", u""}, // 298
    {u"Trimo Mobile", u"0"}, // 299
    {u"Trimo Mobile Nazwa zakładu", u""}, // 300
    {u"Dodaj dokumenty magazynowe jako Nastepny/Poprzedni", u""}, // 301
    {u"Produkcja - Filtr własny zleceń", u""}, // 302
    {u"Trimo Mobile - Załadunek", u"Data;[POZ_NAZ1];B;Adres;[POZ_NAZ2];B;Kontakt;[POZ_NAZ3];;"}, // 303
    {u"Trimo Mobile - Rozładunek", u"Data;[POZ_NAZ4];B;Adres;[POZ_NAZ5];B;Kontakt;[POZ_NAZ6];;"}, // 304
    {u"Trimo Mobile - Ppis", u"Towar;[GLO_TYT2];;Ilość;[GLO_DEC8] [GLO_NAZ10];;Uwagi;[GLO_UWAGI];;"}, // 305
    {u"Próg % dla koloru na TKW", u""}, // 306
    {u"Kontrola daty wystawienia", u""}, // 307
    {u"Archiwum w dzienniku nadawczym:", u""}, // 308
    {u"TRIMO - Przepisywanie z pola zlecenia do trasy", u""}, // 309
    {u"Katalog towarów - kontrola", u""}, // 310
    {u"Import do Kart drogowych", u""}, // 311
    {u"Import do Kart drogowych", u""}, // 312
    {u"Import do Kart drogowych", u""}, // 313
    {u"Import do Kart drogowych", u""}, // 314
    {u"Import do Kart drogowych", u""}, // 315
    {u"Import do Kart drogowych", u""}, // 316
    {u"Import do Kart drogowych", u""}, // 317
    {u"Import do Kart drogowych", u""}, // 318
    {u"Import do Kart drogowych", u""}, // 319
    {u"Zachowaj oznaczenie po eksporcie do banku", u""}, // 320
    {u"TRIMO Podstaw na fakturę walutę z katalogu kontrahentów", u""}, // 321
    {u"FAKTURA blokada sposobu płatności na dokumencie", u""}, // 322
    {u"Numer konta przy weryfikacji 4/5", u""}, // 323
    {u"Czy dodawać wydruk faktury do wezwania ?", u""}, // 324
    {u"Automatyczne dzielenia na VAT w PLN", u""}, // 325
    {u"Kontrola Należności przy wystawieniu faktury", u""}, // 326
    {u"Kontrola Należności - wezwanie", u""}, // 327
    {u"Katalog kontrahentów - kontrola", u""}, // 328
    {u"PPK", u"0"}, // 329
    {u"KEDU ID_dokument", u""}, // 330
    {u"Bank - brak polskich znaków", u""}, // 331
    {u"Domyślna kwota zadłużenia kontrahenta", u""}, // 332
    {u"Połacz przelewy dla jednego kontrahenta", u""}, // 333
    {u"TRIMO - kontrola zlecenia ZT przed zapisem", u""}, // 334
    {u"TRIMO - kontrola zlecenia ZZ przed zapisem", u""}, // 335
    {u"TRIMO - Kontrola Należności przeterminowanych dni", u""}, // 336
    {u"Podgląd załączników z Dokumentu na dokumentach", u""}, // 337
    {u"MAGAZYN - Kontrola Wartości", u""}, // 338
    {u"Sprzedaż Magazyn / Opakowania / Terminarz", u""}, // 339
    {u"TRIMO - GTU transport", u"13"}, // 340
    {u"TRIMO - GTU spedycja", u""}, // 341
    {u"Rozrachunki - Konta zestawienie należności", u""}, // 342
    {u"AUTOMATYZACJA WYSTAWIANIA DOKUMENTÓW", u""}, // 343
    {u"Tablica bilansowa : podświetlenie nie zatwierdzoncy", u""}, // 344
};

} // namespace tmr
