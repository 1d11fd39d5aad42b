/*
 * Holds the fixed list of countries and answers look-ups by row and by code. The constructor turns
 * each literal into a string and files its row number under the row's last two characters; nothing
 * alters either container afterwards. text() checks the range and code() leans on it, while
 * rowForCode() goes the other way, from a code to a row, through the hash instead of a walk over
 * the list. A row number is simply a place in kRows, so inserting, removing or moving a literal
 * shifts other rows and, with them, their flag pictures.
 */
#include "country_table.h"

#include <array>

namespace {

// Bahamas appears twice (rows 17 and 26): look-ups by code find row 17, row 26 must stay for the flag numbering.
constexpr std::array<const char *, 247> kRows = {
    "Somewhere - ??",
    "Afghanistan - AF", // 1
    "Aland Islands - AX", // 2
    "Albania - AL", // 3
    "Algeria - DZ", // 4
    "American Samoa - AS", // 5
    "Andorra - AD", // 6
    "Angola - AO", // 7
    "Anguilla - AI", // 8
    "Antarctica - AQ", // 9
    "Antigua and Barbuda - AG", // 10
    "Argentina - AR", // 11
    "Armenia - AM", // 12
    "Aruba - AW", // 13
    "Australia - AU", // 14
    "Austria - AT", // 15
    "Azerbaijan - AZ", // 16
    "Bahamas - BS", // 17
    "Bahrain - BH", // 18
    "Barbados - BB", // 19
    "Bangladesh - BD", // 20
    "Belarus - BY", // 21
    "Belgium - BE", // 22
    "Belize - BZ", // 23
    "Benin - BJ", // 24
    "Bermuda - BM", // 25
    "Bahamas - BS", // 26
    "Bhutan - BT", // 27
    "Botswana - BW", // 28
    "Bolivia - BO", // 29
    "Bosnia and Herzegovina - BA", // 30
    "Bouvet Island - BV", // 31
    "Brazil - BR", // 32
    "British Indian Ocean Territory - IO", // 33
    "Brunei Darussalam - BN", // 34
    "Bulgaria - BG", // 35
    "Burkina Faso - BF", // 36
    "Burundi - BI", // 37
    "Cambodia - KH", // 38
    "Cameroon - CM", // 39
    "Canada - CA", // 40
    "Cape Verde - CV", // 41
    "Cayman Islands - KY", // 42
    "Central African Republic - CF", // 43
    "Chad - TD", // 44
    "Chile - CL", // 45
    "China - CN", // 46
    "Christmas Island - CX", // 47
    "Cocos (Keeling) Islands - CC", // 48
    "Colombia - CO", // 49
    "Comoros - KM", // 50
    "Congo - CG", // 51
    "Congo, Democratic Republic - CD", // 52
    "Cook Islands - CK", // 53
    "Costa Rica - CR", // 54
    "Cote D'Ivoire (Ivory Coast) - CI", // 55
    "Croatia (Hrvatska) - HR", // 56
    "Cuba - CU", // 57
    "Cyprus - CY", // 58
    "Czech Republic - CZ", // 59
    "Czechoslovakia (former) - CS", // 60
    "Denmark - DK", // 61
    "Djibouti - DJ", // 62
    "Dominica - DM", // 63
    "Dominican Republic - DO", // 64
    "Ecuador - EC", // 65
    "Egypt - EG", // 66
    "El Salvador - SV", // 67
    "Equatorial Guinea - GQ", // 68
    "Eritrea - ER", // 69
    "Estonia - EE", // 70
    "Ethiopia - ET", // 71
    "Falkland Islands (Malvinas) - FK", // 72
    "Faroe Islands - FO", // 73
    "Fiji - FJ", // 74
    "Finland - FI", // 75
    "France - FR", // 76
    "France, Metropolitan - FX", // 77
    "French Guiana - GF", // 78
    "French Polynesia - PF", // 79
    "French Southern Territories - TF", // 80
    "F.Y.R.O.M. (Macedonia) - MK", // 81
    "Gabon - GA", // 82
    "Gambia - GM", // 83
    "Georgia - GE", // 84
    "Germany - DE", // 85
    "Ghana - GH", // 86
    "Gibraltar - GI", // 87
    "Greece - GR", // 88
    "Greenland - GL", // 89
    "Grenada - GD", // 90
    "Guadeloupe - GP", // 91
    "Guam - GU", // 92
    "Guatemala - GT", // 93
    "Guernsey - GG", // 94
    "Guinea - GN", // 95
    "Guinea-Bissau - GW", // 96
    "Guyana - GY", // 97
    "Haiti - HT", // 98
    "Heard and McDonald Islands - HM", // 99
    "Honduras - HN", // 100
    "Hong Kong - HK", // 101
    "Hungary - HU", // 102
    "Iceland - IS", // 103
    "India - IN", // 104
    "Indonesia - ID", // 105
    "Iran - IR", // 106
    "Iraq - IQ", // 107
    "Ireland - IE", // 108
    "Israel - IL", // 109
    "Isle of Man - IM", // 110
    "Italy - IT", // 111
    "Jersey - JE", // 112
    "Jamaica - JM", // 113
    "Japan - JP", // 114
    "Jordan - JO", // 115
    "Kazakhstan - KZ", // 116
    "Kenya - KE", // 117
    "Kiribati - KI", // 118
    "Korea (North) - KP", // 119
    "Korea (South) - KR", // 120
    "Kuwait - KW", // 121
    "Kyrgyzstan - KG", // 122
    "Laos - LA", // 123
    "Latvia - LV", // 124
    "Lebanon - LB", // 125
    "Liechtenstein - LI", // 126
    "Liberia - LR", // 127
    "Libya - LY", // 128
    "Lesotho - LS", // 129
    "Lithuania - LT", // 130
    "Luxembourg - LU", // 131
    "Macau - MO", // 132
    "Madagascar - MG", // 133
    "Malawi - MW", // 134
    "Malaysia - MY", // 135
    "Maldives - MV", // 136
    "Mali - ML", // 137
    "Malta - MT", // 138
    "Marshall Islands - MH", // 139
    "Martinique - MQ", // 140
    "Mauritania - MR", // 141
    "Mauritius - MU", // 142
    "Mayotte - YT", // 143
    "Mexico - MX", // 144
    "Micronesia - FM", // 145
    "Monaco - MC", // 146
    "Moldova - MD", // 147
    "Morocco - MA", // 148
    "Mongolia - MN", // 149
    "Montserrat - MS", // 150
    "Mozambique - MZ", // 151
    "Myanmar - MM", // 152
    "Namibia - NA", // 153
    "Nauru - NR", // 154
    "Nepal - NP", // 155
    "Netherlands - NL", // 156
    "Netherlands Antilles - AN", // 157
    "Neutral Zone - NT", // 158
    "New Caledonia - NC", // 159
    "New Zealand - NZ", // 160
    "Nicaragua - NI", // 161
    "Niger - NE", // 162
    "Nigeria - NG", // 163
    "Niue - NU", // 164
    "Norfolk Island - NF", // 165
    "Northern Mariana Islands - MP", // 166
    "Norway - NO", // 167
    "Oman - OM", // 168
    "Pakistan - PK", // 169
    "Palau - PW", // 170
    "Palestinian Territory, Occupied - PS", // 171
    "Panama - PA", // 172
    "Papua New Guinea - PG", // 173
    "Paraguay - PY", // 174
    "Peru - PE", // 175
    "Philippines - PH", // 176
    "Pitcairn - PN", // 177
    "Poland - PL", // 178
    "Portugal - PT", // 179
    "Puerto Rico - PR", // 180
    "Qatar - QA", // 181
    "Reunion - RE", // 182
    "Romania - RO", // 183
    "Russian Federation - RU", // 184
    "Rwanda - RW", // 185
    "S. Georgia and S. Sandwich Isls. - GS", // 186
    "Saint Kitts and Nevis - KN", // 187
    "Saint Lucia - LC", // 188
    "Saint Vincent & the Grenadines - VC", // 189
    "Samoa - WS", // 190
    "San Marino - SM", // 191
    "Sao Tome and Principe - ST", // 192
    "Saudi Arabia - SA", // 193
    "Senegal - SN", // 194
    "Seychelles - SC", // 195
    "Sierra Leone - SL", // 196
    "Singapore - SG", // 197
    "Slovenia - SI", // 198
    "Slovak Republic - SK", // 199
    "Solomon Islands - SB", // 200
    "Somalia - SO", // 201
    "South Africa - ZA", // 202
    "Spain - ES", // 203
    "Sri Lanka - LK", // 204
    "St. Helena - SH", // 205
    "St. Pierre and Miquelon - PM", // 206
    "Sudan - SD", // 207
    "Suriname - SR", // 208
    "Svalbard & Jan Mayen Islands - SJ", // 209
    "Swaziland - SZ", // 210
    "Sweden - SE", // 211
    "Switzerland - CH", // 212
    "Syria - SY", // 213
    "Taiwan - TW", // 214
    "Tajikistan - TJ", // 215
    "Tanzania - TZ", // 216
    "Thailand - TH", // 217
    "Timor-Leste - TL", // 218
    "Togo - TG", // 219
    "Tokelau - TK", // 220
    "Tonga - TO", // 221
    "Trinidad and Tobago - TT", // 222
    "Tunisia - TN", // 223
    "Turkey - TR", // 224
    "Turkmenistan - TM", // 225
    "Turks and Caicos Islands - TC", // 226
    "Tuvalu - TV", // 227
    "Uganda - UG", // 228
    "Ukraine - UA", // 229
    "United Arab Emirates - AE", // 230
    "United Kingdom - UK", // 231
    "United States - US", // 232
    "US Minor Outlying Islands - UM", // 233
    "Uruguay - UY", // 234
    "Uzbekistan - UZ", // 235
    "Vanuatu - VU", // 236
    "Vatican City State (Holy See) - VA", // 237
    "Venezuela - VE", // 238
    "Viet Nam - VN", // 239
    "Virgin Islands (British) - VG", // 240
    "Virgin Islands (U.S.) - VI", // 241
    "Wallis and Futuna Islands - WF", // 242
    "Western Sahara - EH", // 243
    "Yemen - YE", // 244
    "Zambia - ZM", // 245
    "Zimbabwe - ZW", // 246
};

} // namespace

// List and hash are filled in the same pass, so the rows filed under a code match the list.
CountryTable::CountryTable()
{
    m_rows.reserve(qsizetype(kRows.size()));
    // The array's size is fixed at 247. One literal too many does not compile, but one too few
    // leaves a null pointer at the end, which would turn into an empty row filed under an empty
    // code. Change the size together with the list.
    for (const char *row : kRows) {
        // Read as Latin-1, one byte to a character: an accented name stored as UTF-8 would come
        // out garbled, so the literals keep to plain ASCII.
        m_rows.append(QLatin1String(row));
        // The row has just been appended, so its number is the size less one. operator[] makes an
        // empty list the first time a code is met: row 17 starts the one for "BS" and row 26 joins
        // it, giving 17, 26. Numbers are added in rising order, which rowForCode() relies on.
        m_rowsOfCode[m_rows.last().right(2)].append(int(m_rows.size()) - 1);
    }
}

QString CountryTable::text(int row) const
{
    // Valid rows are 0 to 246, and at() must not be given another. The -1 that rowForCode()
    // returns for an unknown code may therefore be passed straight in and gives an empty text.
    return row >= 0 && row < count() ? m_rows.at(row) : QString();
}

QString CountryTable::code(int row) const
{
    return text(row).right(2);
}

// "BS" gives 17, the same code from row 18 on gives 26, and from row 27 on gives -1. Case counts,
// so "bs" is not found. Only the table's own spelling matches: the United Kingdom is listed as
// "UK", and "GB" gives -1.
int CountryTable::rowForCode(const QString &code, int firstRow) const
{
    // An iterator to the stored list: nothing is copied, and an unknown code shows as cend()
    // instead of as an empty list.
    const auto rows = m_rowsOfCode.constFind(code);
    if (rows == m_rowsOfCode.cend())
        return -1;
    // The list rises, so the first row that passes is also the lowest. A negative `firstRow`
    // behaves like 0, since no row lies below that.
    for (const int row : *rows) {
        if (row >= firstRow)
            return row;
    }
    // The code exists, but all its rows lie before `firstRow`, as with "AF" looked up from row 2
    // on.
    return -1;
}
